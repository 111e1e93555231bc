// The scan-mode dialog "Select search process": Fast Scan, Full Scan or RAW Scan, with a button
// that opens the file-types dialog while RAW Scan is chosen.
#pragma once

#include <QDialog>

#include <functional>

class QPushButton;
class QRadioButton;

class CScanWizard : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 162;
    static constexpr int IDC_FAST_SCAN = 1141;
    static constexpr int IDC_FULL_SCAN = 1142;
    static constexpr int IDC_RAW_SCAN = 1143;
    static constexpr int IDC_RAW_SETTINGS = 1144;
    static constexpr int IDC_FAST_TEXT = 1145;
    static constexpr int IDC_FULL_TEXT = 1146;
    static constexpr int IDC_RAW_TEXT = 1148;

    explicit CScanWizard(QWidget* parent = nullptr);

    int GetScanMode() const { return mode; }

    // What "RAW Settings" opens: the file-types dialog, installed by whoever provides it.
    using RawSettingsHandler = std::function<void(QWidget* owner)>;
    static void SetRawSettingsHandler(RawSettingsHandler handler);

    QRadioButton* fastScan = nullptr;   // IDC_FAST_SCAN
    QRadioButton* fullScan = nullptr;   // IDC_FULL_SCAN
    QRadioButton* rawScan = nullptr;    // IDC_RAW_SCAN
    QPushButton* rawSettings = nullptr; // IDC_RAW_SETTINGS
    QPushButton* scanButton = nullptr;  // IDOK
    QPushButton* cancelButton = nullptr; // IDCANCEL

    void OnFastScan();
    void OnFullScan();
    void OnRawScan();
    void OnRawSettings();

private:
    void OnInitDialog();

    int mode = 0;
};
