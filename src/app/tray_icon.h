#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QSystemTrayIcon;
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
    // A warning in a balloon of the icon while it is shown; the balloon text stays as it is.
    void Alert(const QString& text);
    // A notification in a balloon of the icon whether the window is up or not: an icon that is
    // not shown is shown for the balloon's time and then hidden again, unless the window went to
    // the tray meanwhile. The balloon text stays as it is.
    void Notify(const QString& text);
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
    QString m_title;
    QString m_balloonText;
    QTimer* m_noticeEnd;  // runs while the icon is shown for a notification alone
};

}  // namespace zembrock
