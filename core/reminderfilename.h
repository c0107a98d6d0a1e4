#pragma once

// The name Save As gives a reminder file.

#include <QString>

// Appends ".QKR" unless the name already ends in it (in any case), so that
// saving again under the proposed name does not pile up extensions.
QString withReminderExtension(const QString &name);
