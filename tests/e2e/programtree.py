# The program's tree on the accessibility bus, for the end-to-end scripts'
# readers (lib.sh puts this folder on their PYTHONPATH).
import pyatspi


def find(node, test, found):
    """Every node below `node`, itself included, that passes `test`."""
    if test(node):
        found.append(node)
    for child in node:
        if child is not None:
            find(child, test, found)
    return found


def program(pid):
    """The program's application node, or None while it is not on the bus."""
    apps = [a for a in pyatspi.Registry.getDesktop(0)
            if a is not None and a.get_process_id() == pid]
    return apps[0] if apps else None


def workspaces(app):
    """The panes that hold the program's reminder windows."""
    return find(app, lambda n: n.getRole() == pyatspi.ROLE_LAYERED_PANE, [])


def reminder_windows(app):
    """The reminder windows in the workspace, in its order."""
    return [f for pane in workspaces(app) for f in pane
            if f is not None and f.getRole() == pyatspi.ROLE_FRAME]
