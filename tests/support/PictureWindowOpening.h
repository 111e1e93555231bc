// Opens the picture window as every preview does, for tests that drive the window itself.
#pragma once

#include "app/preview/CImageDlg.h"

// Closes the window if it is open, gives it the picture, makes it over `owner` and shows it.
inline void openPictureWindow(CImageDlg& dialog, QWidget& owner, const QByteArray& bytes, const QString& name, int format)
{
    dialog.DestroyWindow();
    dialog.SetImage(bytes, name, format);
    dialog.Create(&owner);
    dialog.ShowWindow(CImageDlg::SW_SHOWNORMAL);
}
