#pragma once
// The texts Qt's own dialogs show (the buttons of message boxes, the file
// dialogs, the edit menu of a text box) in Indonesian, the program's language.
class QCoreApplication;

namespace rostela {

// Installs the texts on `app` for the rest of its life.
void installIndonesianQtTexts(QCoreApplication &app);

} // namespace rostela
