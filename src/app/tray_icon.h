#pragma once

#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

class QAction;
class QMenu;
class QTimer;

namespace zembrock {

// The icon in the notification area while the main window is minimised: tooltip, balloon,
// and the tray menu "traymenu" with "R&estore" and the exit item.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    static constexpr int kBalloonMs = 2000;
    static constexpr int kAlertMs = 10000;

    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    TrayIcon(TrayIcon&&) = delete;
    TrayIcon& operator=(TrayIcon&&) = delete;

    void SetUp(const QString& title, const QString& balloonText);
    void SetTooltip(const QString& tooltip);
    void SetBalloonText(const QString& text);
    QString BalloonText() const { return m_balloonText; }

    void Show();
    // A warning in a balloon of the icon; the balloon text stays as it is. While the window is
    // shown the icon appears for the warning's time only. False where the desktop has no
    // notification area or shows no balloons.
    bool Alert(const QString& text);
    // A notification in a balloon of the icon, shown the same way as a warning; false likewise.
    bool Notify(const QString& text);
    void Hide();
    bool IsShown() const;

    void SetExitCaption(const QString& caption);
    QString ExitCaption() const;

    QMenu* Menu() const { return m_menu; }
    QSystemTrayIcon* Icon() const { return m_icon; }

signals:
    void restoreRequested();
    void exitRequested();
    // The menu is about to pop up: its owner sets the exit item's caption now.
    void menuAboutToShow();

private:
    QSystemTrayIcon* m_icon;
    QMenu* m_menu;
    QAction* m_exit = nullptr;
    // A warning or notification in a balloon; the icon is shown for its time alone when it was not.
    bool ShowBalloon(const QString& text, QSystemTrayIcon::MessageIcon icon);

    QTimer* m_balloonEnd;  // hides an icon shown for a balloon only
    QString m_title;
    QString m_balloonText;
};

}  // namespace zembrock
