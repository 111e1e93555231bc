// The last steps of every preview (FAT, NTFS and RAW alike): a read preview is put into its
// window, which is made anew over the main dialog and shown.
#pragma once

#include "app/preview/PreviewReader.h"

class CImageDlg;
class CPreviewDlg;
class QWidget;

// Text goes to the text window (caption: the lower-cased name), a picture to the picture
// window; the other window stays as it was. A refused preview says why in a message box.
// Returns whether a window was shown. A failed read is left to the caller, whose reader knows
// whether and how to report it.
bool ShowPreview(const preview::PreviewContent& content, CPreviewDlg& textPreview, CImageDlg& imagePreview,
                 QWidget* owner);
