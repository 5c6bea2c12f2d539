#pragma once
// A folder reached through an open descriptor of it rather than its path:
// what it holds and where it is now. A folder moved or replaced at its path
// is still the one the descriptor opened.

#include <QString>
#include <QStringList>

namespace platform {

// The names in the folder open at `folder`, "." and ".." left out, in no
// order; empty when it cannot be read.
QStringList entriesAt(int folder);

// The path that leads to the folder open at `folder` now (after a move, its
// new path), as the kernel tells it; empty when it cannot tell, or when the
// folder was removed.
QString pathOf(int folder);

} // namespace platform
