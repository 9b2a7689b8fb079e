#include "app/supervision_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/ansi_text.h"
#include "server/restart_schedule.h"

namespace zembrock {
namespace {

constexpr int kNumberWidth = 50;

QString PlannedText(std::optional<std::time_t> planned) {
    if (!planned) {
        return QStringLiteral("No restart planned.");
    }
    return QStringLiteral("Next restart: ") + FromAnsi(LocalMinuteText(*planned));
}

}  // namespace

SupervisionPage::SupervisionPage(Models models, QWidget* parent)
    : QWidget(parent), m_models(std::move(models)), m_problem(new QLabel(this)), m_planned(new QLabel(this)) {
    SupervisionOptions& options = m_models.options;
    const FieldBindings::Handler edited = [this] {
        m_models.applyOptions();
        RenderState();
    };

    auto* schedule = new QGroupBox(QStringLiteral("Scheduled restarts:"), this);
    auto* scheduleForm = new QFormLayout(schedule);
    auto* times = m_bindings.Text(schedule, "txtRestartTimes", options.restartTimes, 0, edited);
    times->setPlaceholderText(QStringLiteral("04:00, 16:00"));
    scheduleForm->addRow(QStringLiteral("Restart daily at:"), times);
    auto* hours = m_bindings.Text(schedule, "txtRestartEveryHours", options.restartEveryHours, 0, edited);
    hours->setMaximumWidth(kNumberWidth);
    AllowOnlyCharacters(hours, QStringLiteral("0123456789"));
    scheduleForm->addRow(QStringLiteral("Restart every (hours, 0 for none):"), hours);
    auto* warnings = m_bindings.Text(schedule, "txtRestartWarnings", options.restartWarnings, 0, edited);
    scheduleForm->addRow(QStringLiteral("Warn the players (minutes before):"), warnings);
    m_planned->setObjectName(QStringLiteral("lblNextRestart"));
    scheduleForm->addRow(m_planned);

    auto* guard = new QGroupBox(QStringLiteral("Crash loop:"), this);
    auto* crashes = m_bindings.Text(guard, "txtCrashLoopCrashes", options.crashLoopCrashes, 0, edited);
    auto* minutes = m_bindings.Text(guard, "txtCrashLoopMinutes", options.crashLoopMinutes, 0, edited);
    auto* guardRow = new QHBoxLayout(guard);
    guardRow->addWidget(m_bindings.Check(guard, "chkCrashLoopGuard", QStringLiteral("Stop restarting after"),
                                         options.crashLoopGuard, edited));
    for (QLineEdit* number : {crashes, minutes}) {
        number->setMaximumWidth(kNumberWidth);
        AllowOnlyCharacters(number, QStringLiteral("0123456789"));
    }
    guardRow->addWidget(crashes);
    guardRow->addWidget(new QLabel(QStringLiteral("crashes or hangs within"), guard));
    guardRow->addWidget(minutes);
    guardRow->addWidget(new QLabel(QStringLiteral("minutes."), guard));
    guardRow->addStretch();

    auto* notify = new QGroupBox(QStringLiteral("Notifications:"), this);
    auto* notifyForm = new QFormLayout(notify);
    auto* url = m_bindings.Text(notify, "txtWebhookUrl", options.webhookUrl, 0, edited);
    url->setPlaceholderText(QStringLiteral("https://chat.example/api/webhooks/..."));
    notifyForm->addRow(new QLabel(QStringLiteral("Post crashes and restarts to this webhook:"), notify));
    notifyForm->addRow(url);

    auto* monitoring = new QGroupBox(QStringLiteral("Monitoring:"), this);
    auto* monitoringForm = new QFormLayout(monitoring);
    auto* address = m_bindings.Text(monitoring, "txtStatusAddress", options.statusAddress, 0, edited);
    auto* port = m_bindings.Text(monitoring, "txtStatusPort", options.statusPort, 5, edited);
    port->setMaximumWidth(kNumberWidth);
    port->setPlaceholderText(QStringLiteral("off"));
    AllowOnlyCharacters(port, QStringLiteral("0123456789"));
    auto* endpoint = new QHBoxLayout;
    endpoint->addWidget(address);
    endpoint->addWidget(new QLabel(QStringLiteral(":"), monitoring));
    endpoint->addWidget(port);
    monitoringForm->addRow(QStringLiteral("Serve metrics and status at:"), endpoint);
    auto* token = m_bindings.Text(monitoring, "txtStatusToken", options.statusToken, 0, edited);
    token->setEchoMode(QLineEdit::Password);
    monitoringForm->addRow(QStringLiteral("Bearer token:"), token);

    m_problem->setObjectName(QStringLiteral("lblSupervisionProblem"));
    m_problem->setStyleSheet(QStringLiteral("color: red"));
    m_problem->setWordWrap(true);

    auto* right = new QVBoxLayout;
    right->addWidget(guard);
    right->addWidget(notify);
    right->addWidget(m_problem);
    right->addStretch();
    auto* left = new QVBoxLayout;
    left->addWidget(schedule);
    left->addWidget(monitoring);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
}

void SupervisionPage::Render() {
    m_bindings.Render();
    RenderState();
}

void SupervisionPage::RenderState() {
    m_problem->setText(FromAnsi(m_models.problem()));
    m_planned->setText(PlannedText(m_models.planned()));
}

}  // namespace zembrock
