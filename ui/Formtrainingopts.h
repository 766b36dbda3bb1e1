#pragma once
// The training options window ("Opcje treningu"): rack lengths, the
// shortest word that counts, tile size, hints, blanks and the probability
// threshold, kept in the settings file's [Training] section. "Start" hands
// the options to the training window and shows it; this window stays open.
// Typing a word next to the threshold sets the threshold to the chance of
// drawing exactly that word's letters.
#include <QDialog>

#include "platform/Controls.h"
#include "ui/Propertymap.h"

class QLineEdit;
class QPushButton;
class TfrmTraining;
class UserObjects;

namespace platform {
class Settings;
}

class TfrmTrainingOpts : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* Section = "Training";

    explicit TfrmTrainingOpts(QWidget* parent = nullptr);

    void SetUserObjects(UserObjects* objects) { objects_ = objects; }
    void SetTraining(TfrmTraining* training) { training_ = training; }

    void LoadOptions(const platform::Settings& settings);
    void SaveOptions(platform::Settings& settings) const;

    // A threshold as the settings file keeps it: fixed point, 8 digits after
    // ",", at most 8 significant digits.
    static QString ThresholdText(long double percent);

    platform::SpinEdit* cseMinLength;
    platform::SpinEdit* cseMaxLength;
    platform::SpinEdit* cseMinLengthG;
    platform::SpinEdit* cseTileSize;
    platform::SpinEdit* cseHintCount;
    platform::SpinEdit* cseBlankCount;
    QLineEdit* txtProbValue;
    QLineEdit* txtProbWord;
    QPushButton* btnStart;
    QPushButton* btnCancel;

    void btnStartClick();
    void txtProbWordChange();

private:
    UserObjects* objects_ = nullptr;
    TfrmTraining* training_ = nullptr;
    OptionTable table_;
};
