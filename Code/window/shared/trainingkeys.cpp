/*
 * Ties keys to training actions through shortcuts on the window, which all end in the one callback
 * given to the constructor. The shortcuts are kept in a list so that they can be switched on and
 * off together.
 */
#include "window/shared/trainingkeys.h"

#include <utility>

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

TrainingKeys::TrainingKeys(QWidget* window, std::function<void(glancework::TrainingKey)> act) : QObject(window)
{
    using glancework::TrainingKey;
    // "=" is "+" without Shift on many keyboards.
    const std::pair<TrainingKey, std::vector<Qt::Key>> bindings[] = {
        {TrainingKey::NewPicture, {Qt::Key_N}},
        {TrainingKey::Flash, {Qt::Key_F, Qt::Key_Space}},
        {TrainingKey::Judge, {Qt::Key_J}},
        {TrainingKey::Shorter, {Qt::Key_Minus}},
        {TrainingKey::Longer, {Qt::Key_Plus, Qt::Key_Equal}},
        {TrainingKey::Score1, {Qt::Key_1}},
        {TrainingKey::Score2, {Qt::Key_2}},
        {TrainingKey::Score3, {Qt::Key_3}},
        {TrainingKey::Score4, {Qt::Key_4}},
        {TrainingKey::Progress, {Qt::Key_P}},
        {TrainingKey::FullScreen, {Qt::Key_F11}},
        {TrainingKey::Describe, {Qt::Key_D}},
        {TrainingKey::Session, {Qt::Key_S}},
        {TrainingKey::GlanceTest, {Qt::Key_G}},
        {TrainingKey::EndSession, {Qt::Key_Escape}},
    };
    for (const auto& [key, sequences] : bindings) {
        auto* shortcut = new QShortcut(window);
        QList<QKeySequence> keys;
        for (Qt::Key sequence : sequences)
            keys.append(QKeySequence(sequence));
        // One shortcut holds all the keys of its action, so F and Space both call act with Flash.
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        // Each connection holds its own copy of act, so what act refers to must outlive this
        // object.
        connect(shortcut, &QShortcut::activated, this, [act, key] { act(key); });
        // The window, as parent, owns the shortcut; this pointer serves only setEnabled.
        shortcuts_.push_back(shortcut);
    }
}

void TrainingKeys::setEnabled(bool enabled)
{
    for (QShortcut* shortcut : shortcuts_)
        shortcut->setEnabled(enabled);
}
