#include "app/screenshots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "app/client_start_dialog.h"
#include "app/main_window.h"

namespace zembrock {
namespace {

bool Save(QWidget& widget, const QString& file) {
    QCoreApplication::processEvents();
    const bool saved = widget.grab().save(file, "PNG");
    const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    (saved ? std::cout : std::cerr) << (saved ? "Saved " : "Could not save ") << path.toStdString()
                                    << std::endl;
    return saved;
}

// One step of the tour: what it does, how long the window then settles, and the picture taken
// of the widget it returns (none for a step without a name).
struct Step {
    const char* picture;
    int settleMs;
    std::function<QWidget*()> act;
};

class Tour {
public:
    Tour(MainWindow& window, QString prefix) : m_window(window), m_prefix(std::move(prefix)) {}

    template <typename Widget>
    Widget* Find(const char* objectName) const {
        return m_window.findChild<Widget*>(QLatin1String(objectName));
    }

    void ShowUpperPage(const char* objectName) const {
        if (auto* tabs = Find<QTabWidget>("tabsUpper")) {
            tabs->setCurrentWidget(Find<QWidget>(objectName));
        }
    }

    void SetHeight(bool expanded) const {
        if (m_window.IsExpanded() != expanded) {
            m_window.ToggleHeight();
        }
    }

    void Type(const char* objectName, const QString& text) const {
        if (auto* edit = Find<QLineEdit>(objectName)) {
            edit->setText(text);
        }
    }

    void Click(const char* objectName) const {
        if (auto* button = Find<QPushButton>(objectName)) {
            button->click();
        }
    }

    // Runs the steps from `next` on, each after the one before has settled.
    void Run(std::shared_ptr<Tour> self, std::vector<Step> steps, std::size_t next = 0) {
        if (next == steps.size()) {
            QCoreApplication::exit(m_saved ? 0 : 1);
            return;
        }
        QWidget* pictured = steps[next].act();
        const int settle = steps[next].settleMs;
        QTimer::singleShot(
            settle, &m_window, [this, self, steps = std::move(steps), next, pictured]() mutable {
                if (const char* name = steps[next].picture; name != nullptr) {
                    m_saved = pictured != nullptr &&
                              Save(*pictured, m_prefix + QLatin1Char('-') + QLatin1String(name) +
                                                  QStringLiteral(".png")) &&
                              m_saved;
                }
                Run(std::move(self), std::move(steps), next + 1);
            });
    }

    MainWindow& Window() const { return m_window; }

private:
    MainWindow& m_window;
    QString m_prefix;
    bool m_saved = true;
};

std::vector<Step> Steps(const Tour& tour, bool wholeTour) {
    constexpr int kPaintMs = 300;
    constexpr int kFileLoadMs = 1500;     // the DSR editor loads a chosen file a moment later
    constexpr int kRefreshMs = 8000;      // the demo's servers answer within a few seconds
    constexpr int kCaptureMs = 6000;      // the stand-in's console appears, the watchdog takes it
    constexpr int kStatusReplyMs = 2000;  // the mirror shows what "status" printed
    MainWindow& window = tour.Window();
    std::vector<Step> steps = {
        {"compact", kPaintMs,
         [&tour, &window] {
             tour.SetHeight(false);
             return &window;
         }},
        {"expanded", kPaintMs,
         [&tour, &window] {
             tour.SetHeight(true);
             return &window;
         }},
        {"logs", kPaintMs,
         [&window] {
             window.ShowLowerPage(QStringLiteral("pageLogs"));
             return &window;
         }},
    };
    if (!wholeTour) {
        return steps;
    }
    steps.insert(steps.end(),
                 {
                     {"supervision", kPaintMs,
                      [&tour, &window] {
                          window.ShowLowerPage(QStringLiteral("pageSupervision"));
                          tour.Type("txtRestartEveryHours", QStringLiteral("6"));
                          tour.Type("txtCrashLoopCrashes", QStringLiteral("2"));
                          tour.Type("txtCrashLoopMinutes", QStringLiteral("10"));
                          if (auto* guard = tour.Find<QCheckBox>("chkCrashLoopGuard")) {
                              guard->setChecked(true);
                          }
                          return &window;
                      }},
                     {"dsr-editor", kFileLoadMs,
                      [&tour, &window] {
                          tour.SetHeight(false);
                          tour.ShowUpperPage("pageDsrEditor");
                          if (auto* files = tour.Find<QComboBox>("cmbDsrFiles")) {
                              const int index =
                                  files->findText(QStringLiteral("SD_default.dsr"), Qt::MatchFixedString);
                              if (index >= 0) {
                                  files->setCurrentIndex(index);
                                  emit files->activated(index);
                              }
                          }
                          return &window;
                      }},
                     {"server-list", kRefreshMs,
                      [&tour, &window] {
                          tour.ShowUpperPage("pageServerList");
                          tour.Click("cmdServerList");
                          return &window;
                      }},
                     {"server-list-filtered", kPaintMs,
                      [&tour, &window] {
                          // The game type chooser lists what the lists hold when it opens.
                          if (auto* gameType = tour.Find<QComboBox>("cmbFilterGameType")) {
                              gameType->showPopup();
                              gameType->hidePopup();
                              gameType->setCurrentIndex(gameType->findText(QStringLiteral("Domination")));
                          }
                          for (const char* check : {"chkHideEmpty", "chkHideFull"}) {
                              if (auto* box = tour.Find<QCheckBox>(check)) {
                                  box->setChecked(true);
                              }
                          }
                          return &window;
                      }},
                     {"client-start", kPaintMs,
                      [&tour, &window]() -> QWidget* {
                          // The demo keeps no filter of the tour's.
                          tour.Click("cmdClearFilter");
                          tour.ShowUpperPage("pageStartupOptions");
                          tour.Click("Command1");
                          auto* dialog = window.findChild<ClientStartDialog*>();
                          if (dialog != nullptr) {
                              if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))) {
                                  name->setText(QStringLiteral("Ace Pilot"));
                              }
                          }
                          return dialog;
                      }},
                     {nullptr, kCaptureMs,
                      [&tour, &window] {
                          if (auto* dialog = window.findChild<ClientStartDialog*>()) {
                              dialog->close();
                          }
                          tour.SetHeight(true);
                          window.ShowLowerPage(QStringLiteral("pageConsole"));
                          tour.Click("Command2");
                          return &window;
                      }},
                     {"console-captured", kStatusReplyMs,
                      [&tour, &window] {
                          if (auto* command = tour.Find<QComboBox>("cmbSendCommand")) {
                              command->setEditText(QStringLiteral("status"));
                          }
                          tour.Click("cmdSendCommand");
                          return &window;
                      }},
                 });
    return steps;
}

}  // namespace

void TakeScreenshotsAndQuit(MainWindow& window, const QString& prefix, bool tour) {
    constexpr int kSettleMs = 500;
    QTimer::singleShot(kSettleMs, &window, [&window, prefix, tour] {
        QDir().mkpath(QFileInfo(prefix).absolutePath());
        auto shots = std::make_shared<Tour>(window, prefix);
        shots->Run(shots, Steps(*shots, tour));
    });
}

}  // namespace zembrock
