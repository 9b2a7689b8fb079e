#include "app/qt_ports.h"

#include <QApplication>
#include <QColorDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "app/ansi_text.h"
#include "app/qt_colour.h"

namespace zembrock {
namespace {

// The object name of the message boxes that Notify opens.
constexpr const char* kNoticeName = "notice";

QMessageBox::Icon ToQtIcon(DialogIcon icon) {
    switch (icon) {
        case DialogIcon::Warning:
            return QMessageBox::Warning;
        case DialogIcon::Critical:
            return QMessageBox::Critical;
        case DialogIcon::Information:
            break;
    }
    return QMessageBox::Information;
}

}  // namespace

QtTimer::QtTimer(std::function<void()> onTick) {
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(onTick));
}

void QtTimer::Start(std::uint32_t intervalMs) {
    m_timer.start(static_cast<int>(intervalMs));
}

void QtTimer::Stop() {
    m_timer.stop();
}

void QtEventPump::PumpOnce() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool QtDialogs::AskYesNo(const std::string& title, const std::string& text, DialogIcon icon,
                         DefaultAnswer defaultAnswer) {
    QMessageBox box(ToQtIcon(icon), FromAnsi(title), FromAnsi(text), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(defaultAnswer == DefaultAnswer::No ? QMessageBox::No : QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::ShowMessage(const std::string& title, const std::string& text, DialogIcon icon) {
    QMessageBox box(ToQtIcon(icon), FromAnsi(title), FromAnsi(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void QtDialogs::Notify(const std::string& title, const std::string& text, DialogIcon icon) {
    const QString qtTitle = FromAnsi(title);
    const QString qtText = FromAnsi(text);
    // Copies still open are the message boxes of this kind that no one has closed yet.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* open = qobject_cast<QMessageBox*>(widget);
        if (open != nullptr && open->objectName() == QLatin1String(kNoticeName) && open->isVisible() &&
            open->windowTitle() == qtTitle && open->text() == qtText) {
            open->raise();
            return;
        }
    }
    auto* box =
        new QMessageBox(ToQtIcon(icon), qtTitle, qtText, QMessageBox::Ok, QApplication::activeWindow());
    box->setObjectName(QLatin1String(kNoticeName));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

std::optional<std::string> QtDialogs::AskText(const std::string& title, const std::string& prompt,
                                              const std::string& initial) {
    QString answer = FromAnsi(initial);
    for (;;) {
        bool confirmed = false;
        answer = QInputDialog::getText(QApplication::activeWindow(), FromAnsi(title), FromAnsi(prompt),
                                       QLineEdit::Normal, answer, &confirmed);
        if (!confirmed) {
            return std::nullopt;
        }
        // The answer ends up in 8-bit text, where these would silently become "?".
        const QString missing = CharactersOutsideAnsi(answer);
        if (missing.isEmpty()) {
            return ToAnsi(answer);
        }
        QMessageBox box(
            QMessageBox::Warning, FromAnsi(title),
            QStringLiteral("\u201C%1\u201D holds characters that the game's files cannot store: %2\n"
                           "Only the characters of the Windows-1252 code page (Latin letters, "
                           "digits and common signs) can be used. Type the text without them.")
                .arg(answer, missing),
            QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    }
}

std::optional<Colour> QtDialogs::ChooseColour(Colour initial, std::array<Colour, kCustomColourCount>& custom,
                                              bool fullOpen) {
    // Qt's dialog always shows its custom colours; fullOpen has nothing more to open.
    static_cast<void>(fullOpen);
    for (std::size_t i = 0; i < custom.size(); ++i) {
        QColorDialog::setCustomColor(static_cast<int>(i), ToQColor(custom.at(i)));
    }
    QColorDialog dialog(ToQColor(initial), QApplication::activeWindow());
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    for (std::size_t i = 0; i < custom.size(); ++i) {
        custom.at(i) = FromQColor(QColorDialog::customColor(static_cast<int>(i)));
    }
    if (!confirmed) {
        return std::nullopt;
    }
    return FromQColor(dialog.selectedColor());
}

}  // namespace zembrock
