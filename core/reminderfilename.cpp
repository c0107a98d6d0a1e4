/*
 * Keeps a name such as "a.qkr" and turns "a.txt" into "a.txt.QKR".
 */
#include "core/reminderfilename.h"

QString withReminderExtension(const QString &name)
{
    static const QString Extension = QStringLiteral(".QKR");
    if (name.endsWith(Extension, Qt::CaseInsensitive))
        return name;
    return name + Extension;
}
