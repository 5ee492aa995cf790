// The keys that drive the training cycle while the picture frame is shown, whatever has the
// focus: the library list and the time span list keep every other key.
#pragma once

#include <functional>
#include <vector>

#include <QObject>

#include "practice/practicekey.h"

class QShortcut;
class QWidget;

class TrainingKeys : public QObject {
public:
    // `act` runs for each key pressed in the window (not for a key held down and repeating).
    TrainingKeys(QWidget* window, std::function<void(glancework::TrainingKey)> act);

    // While disabled the keys reach the focused element as usual.
    void setEnabled(bool enabled);

private:
    std::vector<QShortcut*> shortcuts_;
};
