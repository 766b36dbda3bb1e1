#pragma once
// Polish texts of Qt's own dialogs and menus (file and colour dialogs, the
// edit menu of text boxes), from Qt's translations (Debian's
// qt6-translations-l10n). The program's own message boxes set their button
// texts themselves (Messages.h) and do not depend on this.
class QCoreApplication;

namespace platform {

// Installs Qt's Polish translation into the application; false when it is
// not installed on this machine (Qt's texts then stay English).
bool InstallPolishTranslations(QCoreApplication& app);

} // namespace platform
