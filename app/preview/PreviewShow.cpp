// Puts a read preview into the text or the picture window.
#include "app/preview/PreviewShow.h"

#include "app/preview/CImageDlg.h"
#include "app/preview/CPreviewDlg.h"
#include "app/mainwindow/UiServices.h"

// Nothing and Failed fall through to return false without a window; only Refused speaks for itself
// here, in a message box.
bool ShowPreview(const preview::PreviewContent& content, CPreviewDlg& textPreview, CImageDlg& imagePreview,
                 QWidget* owner)
{
    switch (content.kind) {
    case preview::PreviewContent::Text:
        // The old window is destroyed before SetContent because Create would otherwise call
        // DestroyWindow itself, and its OnDestroy would then release the content just set;
        // destroying first also keeps the rectangle that Create reopens at.
        textPreview.DestroyWindow();
        // When cut, the bytes read (the text bound, such as 1048576) are passed as the bound to
        // report; 0 means the whole file is shown.
        textPreview.SetContent(content.bytes, content.name, content.truncated ? content.bytes.size() : 0);
        textPreview.Create(owner);
        textPreview.ShowWindow(CPreviewDlg::SW_SHOWNORMAL);
        textPreview.setWindowTitle(content.name);
        return true;
    case preview::PreviewContent::Picture:
        imagePreview.DestroyWindow();
        imagePreview.SetImage(content.bytes, content.name, content.format);
        imagePreview.Create(owner);
        imagePreview.ShowWindow(CImageDlg::SW_SHOWNORMAL);
        return true;
    case preview::PreviewContent::Refused:
        // A refused picture shows no window, so this returns false.
        uiServices().messageBox(owner, content.message, QStringLiteral("Qorvane Recovery"), UiServices::Ok,
                                UiServices::Information);
        return false;
    case preview::PreviewContent::Nothing:
    case preview::PreviewContent::Failed:
        break;
    }
    return false;
}
