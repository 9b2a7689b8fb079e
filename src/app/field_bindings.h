#pragma once

#include <QAbstractButton>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <functional>
#include <string>
#include <vector>

#include "core/chooser.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zembrock {

// Ties a page's controls to the model fields they show: an edit by the administrator is written
// into the field at once, and Render() shows every field again with the controls' signals
// blocked, so that rendering never counts as an edit.
class FieldBindings {
public:
    using Handler = std::function<void()>;
    // Runs before a pick is stored, with the picked position; false refuses it and the chooser
    // shows its old selection again.
    using PickGuard = std::function<bool(std::size_t index)>;

    // A one-line field; maxLength 0 means no limit.
    QLineEdit* Text(QWidget* parent, const char* objectName, std::string& field, int maxLength = 0,
                    Handler onEdit = {});
    // A pick-only chooser; onPick runs after the pick is stored.
    QComboBox* Choice(QWidget* parent, const char* objectName, Chooser& chooser, Handler onPick = {},
                      PickGuard guard = {});
    QCheckBox* Check(QWidget* parent, const char* objectName, const QString& caption, bool& field,
                     Handler onToggle = {});

    void Render() const;

private:
    std::vector<std::function<void()>> m_renderers;
};

// Shows a chooser's entries and selection in a combo box, without emitting its signals; the
// entries are put in again only when they changed.
void RenderChooser(QComboBox* box, const Chooser& chooser);

// Makes the chooser at least as wide as its longest entry, now and whenever its entries change,
// so that layouts never cut the text it shows. Its entries are plain texts, held as a list of
// strings (a combo box's own model keeps an item with its roles for each of thousands of maps or
// files); put them in with SetEntries.
void FitLongestEntry(QComboBox* box);
// Replaces a chooser's entries at once: the box measures its entries once, not after each insert.
void SetEntries(QComboBox* box, const QStringList& entries);

// The mouse wheel changes the chooser's entry only while it has the keyboard focus, which a
// click or Tab gives it; otherwise the wheel goes on to the page under it, so that scrolling
// over a chooser never picks an entry (and runs what a pick runs) unseen. Every chooser whose
// pick changes data is made so.
void TakeWheelOnlyWithFocus(QComboBox* box);
// A push button with its caption and object name.
QPushButton* MakeButton(const char* caption, const char* objectName, QWidget* parent);
// Gives the button the style's standard picture once the button was first painted, a blank of the
// same size until then: the style looks its pictures up in the desktop's icon theme, which on a
// desktop with a large theme took a third of the start-up, and the window's first paint need not
// wait for it. The button's size is the same with either.
void SetButtonPicture(QAbstractButton* button, QStyle::StandardPixmap picture);

// Drops typed characters that are not among `allowed`; editing keys, shortcuts (copy, cut,
// paste) and navigation pass.
void AllowOnlyCharacters(QLineEdit* field, const QString& allowed);

}  // namespace zembrock
