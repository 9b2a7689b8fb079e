#include "app/startup_options_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/ansi_text.h"
#include "app/field_bindings.h"
#include "app/map_list_editor_panel.h"
#include "server/server_settings_lines.h"

namespace zembrock {
namespace {

QPushButton* PictureButton(QWidget* parent, const char* objectName, QStyle::StandardPixmap picture,
                           const QString& tip) {
    auto* button = new QPushButton(parent);
    SetButtonPicture(button, picture);
    button->setObjectName(QLatin1String(objectName));
    button->setToolTip(tip);
    return button;
}

}  // namespace

StartupOptionsPage::StartupOptionsPage(ProfileFields& fields, Profiles& profiles, MapListEditor& mapLists,
                                       Dialogs& dialogs, QWidget* parent)
    : QWidget(parent),
      m_fields(fields),
      m_profiles(profiles),
      m_mapLists(mapLists),
      m_dialogs(dialogs),
      m_problems(new QLabel(this)),
      m_profileList(new QComboBox(this)),
      m_mapListPanel(new MapListEditorPanel(mapLists, dialogs, this)) {
    auto* server = new QGroupBox(QStringLiteral("Dedicated Server Options:"), this);
    auto* grid = new QGridLayout(server);
    grid->setVerticalSpacing(3);
    int row = 0;
    const auto add = [grid, &row](const char* caption, QWidget* field, int column = 0) {
        grid->addWidget(new QLabel(QLatin1String(caption)), row, column);
        grid->addWidget(field, row, column + 1);
        if (column == 2) {
            ++row;
        }
    };
    const auto addWide = [grid, &row](const char* caption, QWidget* field) {
        grid->addWidget(new QLabel(QLatin1String(caption)), row, 0);
        grid->addWidget(field, row, 1, 1, 3);
        ++row;
    };
    const FieldBindings::Handler edited = [this] { RenderProblems(); };
    const auto text = [this, server, &edited](const char* objectName, std::string& field) {
        return m_bindings.Text(server, objectName, field, 0, edited);
    };
    addWide("Server Name:", text("txtHostname", fields.hostName));
    add("Secure Game Port:", text("txtServerPort", fields.serverPort));
    add("Open Game Port:", text("txtGamePort", fields.gamePort), 2);
    add("Master Port:", text("txtMasterPort", fields.masterPort));
    add("Auth Port:", text("txtAuthPort", fields.authenticationPort), 2);
    add("Private Clients:", text("txtPrivateClients", fields.privateClients));
    add("Max Clients:", text("txtMaxClients", fields.maxClients), 2);
    add("RCON Password:", text("txtRconPassword", fields.rconPassword));
    add("Private Password:", text("txtPrivatePassword", fields.privatePassword), 2);
    add("Max Ping:", text("txtMaxPing", fields.maxPing));
    add("Voice Chat:", text("txtVoiceChat", fields.voiceChat), 2);
    add("Toggle Voting:", text("txtVoting", fields.voting));
    add("Dead Chat:", text("txtDeadChat", fields.deadChat), 2);
    add("Inactivity:", text("txtInactivity", fields.inactivity));
    add("Kick Time:", text("txtKickTime", fields.kickTime), 2);
    add("Server Visibility:", m_bindings.Choice(server, "cmbServerVisibility", fields.serverVisibility));
    ++row;
    addWide("Config file:",
            m_bindings.Choice(server, "cmbConfigFile", fields.configFiles, edited, [this](std::size_t index) {
                const std::string problem = ConfigFileProblem(m_fields.configFiles.entries.at(index));
                if (!problem.empty()) {
                    m_dialogs.ShowMessage(kConfigFileRefusedTitle, problem, DialogIcon::Warning);
                }
                return problem.empty();
            }));
    addWide("Network Interface:", m_bindings.Choice(server, "cmbNetworkInterface", fields.networkInterface));
    m_problems->setObjectName(QStringLiteral("lblServerOptionsProblem"));
    m_problems->setStyleSheet(QStringLiteral("color: red"));
    m_problems->setWordWrap(true);
    grid->addWidget(m_problems, row, 0, 1, 4);
    ++row;
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_profileList->setObjectName(QStringLiteral("cmbProfiles"));
    FitLongestEntry(m_profileList);
    TakeWheelOnlyWithFocus(m_profileList);
    auto* save =
        PictureButton(this, "cmdSaveProfile", QStyle::SP_DialogSaveButton, QStringLiteral("Save profile"));
    auto* saveAs = PictureButton(this, "cmdSaveasProfile", QStyle::SP_FileDialogNewFolder,
                                 QStringLiteral("Save as new profile"));
    auto* remove =
        PictureButton(this, "cmdDeleteProfile", QStyle::SP_TrashIcon, QStringLiteral("Delete profile"));
    auto* profileRow = new QHBoxLayout;
    profileRow->addWidget(new QLabel(QStringLiteral("Profiles:"), this));
    profileRow->addWidget(m_profileList, 1);
    profileRow->addWidget(save);
    profileRow->addWidget(saveAs);
    profileRow->addWidget(remove);

    auto* right = new QVBoxLayout;
    right->addWidget(m_mapListPanel, 1);
    right->addLayout(profileRow);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(server, 5);
    layout->addLayout(right, 4);

    connect(m_mapListPanel, &MapListEditorPanel::mapListSelected, this, &StartupOptionsPage::RenderProblems);
    connect(m_profileList, &QComboBox::activated, this, [this](int index) {
        m_profiles.SelectProfile(static_cast<std::size_t>(index));
        emit profileLoaded();
    });
    connect(save, &QPushButton::clicked, this, [this] {
        m_profiles.Save();
        Render();
    });
    connect(saveAs, &QPushButton::clicked, this, [this] {
        m_profiles.SaveAs();
        emit profileLoaded();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        m_profiles.Delete();
        emit profileLoaded();
    });
}

void StartupOptionsPage::Render() {
    m_bindings.Render();
    RenderChooser(m_profileList, m_profiles.List());
    m_mapListPanel->Render();
    RenderProblems();
}

void StartupOptionsPage::RenderProblems() {
    QStringList lines;
    for (const std::string& problem : ServerFieldProblems(m_fields, m_mapLists.RotationName())) {
        lines << FromAnsi(problem);
    }
    m_problems->setText(lines.join(QLatin1Char('\n')));
    m_problems->setVisible(!lines.isEmpty());
}

}  // namespace zembrock
