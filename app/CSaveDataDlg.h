// The recovery progress dialog ("Recovery"): a bar of 50 steps and no Cancel button, so it stays
// running for the whole recovery. Main thread only.
#pragma once

#include "app/ProgressDialogBase.h"

class CSaveDataDlg : public ProgressDialogBase {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 161;
    static constexpr int kBarId = 1140;

    explicit CSaveDataDlg(QWidget* parent = nullptr);

protected:
    void onCreate() override;
};
