// Where a dialog appears under a window manager, and that it stays in sight. A window manager
// frames a window only once it is shown, so its frame is not known beforehand.
#pragma once

class QWidget;

namespace platform {

// Centres `dialog` on its screen by its frame: by its client area at once (which is all there
// is without a window manager), and by its real frame once the window manager has framed it.
// Call it on the dialog's first showing, before or while it is shown.
void CentreOnScreen(QWidget *dialog);

// Restores `dialog` whenever the window manager minimises it: a modal dialog out of sight
// would leave its owner blocked with nothing to answer. Some window managers offer minimising
// even where the dialog asks for no minimise button.
void KeepRestored(QWidget *dialog);

} // namespace platform
