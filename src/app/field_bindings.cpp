#include "app/field_bindings.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QTimer>

#include "app/ansi_text.h"

namespace zembrock {
namespace {

// Filters the keys typed into one field.
class CharacterFilter : public QObject {
public:
    CharacterFilter(QString allowed, QObject* parent) : QObject(parent), m_allowed(std::move(allowed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (const auto* key = event->type() == QEvent::KeyPress ? dynamic_cast<QKeyEvent*>(event) : nullptr) {
            const QString text = key->text();
            const bool printable = text.size() == 1 && text.at(0).isPrint();
            if (printable && !key->modifiers().testFlag(Qt::ControlModifier) &&
                !m_allowed.contains(text.at(0))) {
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_allowed;
};

// Keeps the mouse wheel from a chooser that has no keyboard focus.
class WheelFocusFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* box = event->type() == QEvent::Wheel ? qobject_cast<QWidget*>(watched) : nullptr;
        if (box != nullptr && !box->hasFocus()) {
            // Ignored and taken: Qt offers the turn to the parents, so the page scrolls.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Gives a button its picture once it was first painted (see SetButtonPicture).
class PictureOnFirstPaint : public QObject {
public:
    PictureOnFirstPaint(QAbstractButton* button, QStyle::StandardPixmap picture)
        : QObject(button), m_button(button), m_picture(picture) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint pass under way, which the new picture would otherwise join.
            QTimer::singleShot(0, this, [this] {
                m_button->setIcon(Picture());
                deleteLater();
            });
        }
        return false;
    }

private:
    // The style's standard picture, read at the one size the button draws it: the style's own icon
    // reads every size it has. At a pixel ratio above 1 it is taken from the larger sizes.
    QIcon Picture() const {
        if (m_button->devicePixelRatioF() > 1.0) {
            return m_button->style()->standardIcon(m_picture, nullptr, m_button);
        }
        return {m_button->style()->standardPixmap(m_picture, nullptr, m_button)};
    }

    QAbstractButton* m_button;
    QStyle::StandardPixmap m_picture;
};

}  // namespace

QLineEdit* FieldBindings::Text(QWidget* parent, const char* objectName, std::string& field, int maxLength,
                               Handler onEdit) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    if (maxLength > 0) {
        edit->setMaxLength(maxLength);
    }
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [&field, onEdit = std::move(onEdit)](const QString& text) {
                         field = ToAnsi(text);
                         if (onEdit) {
                             onEdit();
                         }
                     });
    m_renderers.emplace_back([edit, &field] {
        const QSignalBlocker blocker(edit);
        edit->setText(FromAnsi(field));
    });
    return edit;
}

QComboBox* FieldBindings::Choice(QWidget* parent, const char* objectName, Chooser& chooser, Handler onPick,
                                 PickGuard guard) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(objectName));
    FitLongestEntry(box);
    TakeWheelOnlyWithFocus(box);
    QObject::connect(box, &QComboBox::activated, box,
                     [box, &chooser, onPick = std::move(onPick), guard = std::move(guard)](int index) {
                         if (guard && index >= 0 && !guard(static_cast<std::size_t>(index))) {
                             RenderChooser(box, chooser);
                             return;
                         }
                         chooser.SelectIndex(index);
                         if (onPick) {
                             onPick();
                         }
                     });
    m_renderers.emplace_back([box, &chooser] { RenderChooser(box, chooser); });
    return box;
}

QCheckBox* FieldBindings::Check(QWidget* parent, const char* objectName, const QString& caption, bool& field,
                                Handler onToggle) {
    auto* check = new QCheckBox(caption, parent);
    check->setObjectName(QLatin1String(objectName));
    QObject::connect(check, &QCheckBox::toggled, check, [&field, onToggle = std::move(onToggle)](bool on) {
        field = on;
        if (onToggle) {
            onToggle();
        }
    });
    m_renderers.emplace_back([check, &field] {
        const QSignalBlocker blocker(check);
        check->setChecked(field);
    });
    return check;
}

void FieldBindings::Render() const {
    for (const auto& render : m_renderers) {
        render();
    }
}

void RenderChooser(QComboBox* box, const Chooser& chooser) {
    const QSignalBlocker blocker(box);
    // Refilled only when the entries changed, so that rendering never disturbs an open list.
    bool same = box->count() == static_cast<int>(chooser.entries.size());
    for (int i = 0; same && i < box->count(); ++i) {
        same = box->itemText(i) == FromAnsi(chooser.entries.at(static_cast<std::size_t>(i)));
    }
    if (!same) {
        QStringList entries;
        entries.reserve(static_cast<qsizetype>(chooser.entries.size()));
        for (const std::string& entry : chooser.entries) {
            entries.append(FromAnsi(entry));
        }
        SetEntries(box, entries);
    }
    box->setCurrentIndex(chooser.selected ? static_cast<int>(*chooser.selected) : -1);
}

void SetEntries(QComboBox* box, const QStringList& entries) {
    if (auto* texts = qobject_cast<QStringListModel*>(box->model())) {
        texts->setStringList(entries);
        return;
    }
    box->clear();
    box->addItems(entries);
}

void FitLongestEntry(QComboBox* box) {
    box->setModel(new QStringListModel(box));
    // The size hint follows the entries, but the minimum size hint that layouts squeeze a box
    // down to is computed once and kept; so the box's minimum width follows its size hint.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    const auto fit = [box] { box->setMinimumWidth(box->sizeHint().width()); };
    QAbstractItemModel* entries = box->model();
    QObject::connect(entries, &QAbstractItemModel::rowsInserted, box, fit);
    QObject::connect(entries, &QAbstractItemModel::rowsRemoved, box, fit);
    QObject::connect(entries, &QAbstractItemModel::dataChanged, box, fit);
    QObject::connect(entries, &QAbstractItemModel::modelReset, box, fit);
    fit();
}

void TakeWheelOnlyWithFocus(QComboBox* box) {
    box->setFocusPolicy(Qt::StrongFocus);
    box->installEventFilter(new WheelFocusFilter(box));
}

QPushButton* MakeButton(const char* caption, const char* objectName, QWidget* parent) {
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(objectName));
    return button;
}

void SetButtonPicture(QAbstractButton* button, QStyle::StandardPixmap picture) {
    QPixmap blank(button->iconSize());
    blank.fill(Qt::transparent);
    button->setIcon(QIcon(blank));
    button->installEventFilter(new PictureOnFirstPaint(button, picture));
}

void AllowOnlyCharacters(QLineEdit* field, const QString& allowed) {
    field->installEventFilter(new CharacterFilter(allowed, field));
}

}  // namespace zembrock
