#include "app/client_start_dialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/field_bindings.h"

namespace zembrock {

ClientStartDialog::ClientStartDialog(ClientLauncher& launcher, const Chooser& networkInterface,
                                     QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      m_launcher(launcher),
      m_networkInterface(networkInterface),
      m_form(LoadClientStartForm(launcher.SettingsFile())),
      m_fields(std::make_unique<FieldBindings>()),
      m_vScroll1(new QScrollBar(Qt::Vertical, this)) {
    setObjectName(QStringLiteral("frmSPSettings"));
    setWindowTitle(QStringLiteral("Starting LAN/Online game..."));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    QLineEdit* text1 = m_fields->Text(this, "Text1", m_form.playerName);
    QLineEdit* text4 = m_fields->Text(this, "Text4", m_form.fieldOfView, kFieldOfViewMaxLength);
    AllowOnlyCharacters(text4, QStringLiteral("0123456789"));
    QLineEdit* oldId = m_fields->Text(this, "txtOldID", m_form.oldId);
    oldId->setReadOnly(true);
    QLineEdit* newId = m_fields->Text(this, "txtNewID", m_form.newId);
    m_vScroll1->setObjectName(QStringLiteral("VScroll1"));
    // The upper arrow increases the field of view: a vertical bar's upper arrow steps towards its
    // minimum, so the bar runs over the negated values.
    m_vScroll1->setRange(-kFieldOfViewMax, -kFieldOfViewMin);
    m_vScroll1->setValue(-m_form.fieldOfViewStep);
    auto* random = MakeButton("Random", "isButton3", this);
    auto* ok = MakeButton("OK", "cmdStart", this);
    auto* cancel = MakeButton("Cancel", "cmdCancel", this);
    ok->setDefault(true);

    auto* fieldOfView = new QHBoxLayout;
    fieldOfView->addWidget(text4);
    fieldOfView->addWidget(m_vScroll1);
    fieldOfView->addStretch();
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Choose player name:"), this), 0, 0);
    grid->addWidget(text1, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("FOV (65-90):"), this), 1, 0);
    grid->addLayout(fieldOfView, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Old ID:"), this), 2, 0);
    grid->addWidget(oldId, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("New ID:"), this), 3, 0);
    grid->addWidget(newId, 3, 1);
    grid->addWidget(random, 3, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    text4->setFixedWidth(text4->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 16);
    setFixedSize(sizeHint());

    connect(m_vScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        m_form.fieldOfViewStep = -value;
        m_form.fieldOfView = std::to_string(m_form.fieldOfViewStep);
        m_fields->Render();
    });
    connect(random, &QPushButton::clicked, this, [this] {
        m_launcher.DrawNewId(m_form);
        m_fields->Render();
    });
    connect(ok, &QPushButton::clicked, this, &ClientStartDialog::Start);
    connect(cancel, &QPushButton::clicked, this, &ClientStartDialog::reject);
    m_fields->Render();
    text1->setFocus();
    text1->end(false);
}

ClientStartDialog::~ClientStartDialog() = default;

void ClientStartDialog::Start() {
    const bool close = m_launcher.Accept(m_form, m_networkInterface);
    m_fields->Render();
    if (close) {
        this->close();
    }
}

void ClientStartDialog::reject() {
    m_form.restoreMainWindow = true;
    close();
}

void ClientStartDialog::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed(m_form.restoreMainWindow);
}

}  // namespace zembrock
