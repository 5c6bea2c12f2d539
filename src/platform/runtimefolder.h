#pragma once

namespace platform {

// Qt keeps its runtime files in the folder XDG_RUNTIME_DIR names, which a
// desktop session sets. A program started outside one (from a console, by a
// scheduler, as root over ssh) has none, and Qt warns "QStandardPaths:
// XDG_RUNTIME_DIR not set" on every start. Called before the application
// object, this names the user's folder for it: the session's /run/user/<uid>
// when there is one, else the folder Qt itself falls back to
// (<temp>/runtime-<user>), made and kept private to the user. When neither
// is a folder of this user's alone (another user's, a link), the variable
// stays unset and Qt warns, as it should.
void nameRuntimeFolder();

} // namespace platform
