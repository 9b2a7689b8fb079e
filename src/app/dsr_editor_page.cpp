#include "app/dsr_editor_page.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "app/ansi_text.h"
#include "app/field_bindings.h"
#include "core/chooser.h"

namespace zembrock {
namespace {

constexpr const char* kReloadCaption = "Reload";
constexpr const char* kLoadingCaption = "Loading...";
// The object-name stems of the option rows of the four panels: lblDsr<stem>_<row>, cmbDsr<stem>_<row>.
constexpr std::array<const char*, 4> kRowNameStems{"GO", "TO", "PO", "GPO"};

QString RowObjectName(const char* kind, std::size_t panel, std::size_t row) {
    return QStringLiteral("%1Dsr%2_%3")
        .arg(QLatin1String(kind), QLatin1String(kRowNameStems.at(panel)), QString::number(row));
}

QLabel* BoldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The text as the manual editor holds it: every line break is one block break there.
QString EditorForm(const std::string& text) {
    QString shown = FromAnsi(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// The manual editor's text with plain line breaks; unlike toPlainText it keeps non-breaking
// blanks, which are a character of their own in 8-bit text.
QString EditorText(const QPlainTextEdit* editor) {
    QString text = editor->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

}  // namespace

DsrEditorPage::DsrEditorPage(Models models, QWidget* parent)
    : QWidget(parent),
      m_models(std::move(models)),
      m_loadTimer(new QTimer(this)),
      m_files(new QComboBox(this)),
      m_reload(MakeButton(kReloadCaption, "cmdLoadDsr", this)),
      m_delete(MakeButton("Delete", "cmdDelDsr", this)),
      m_save(MakeButton("Save", "cmdSaveDsr", this)),
      m_saveAs(MakeButton("Save As...", "cmdSaveasDsr", this)) {
    m_loadTimer->setObjectName(QStringLiteral("Timer6"));
    m_loadTimer->setSingleShot(true);
    m_loadTimer->setInterval(kLoadDelayMs);
    m_files->setObjectName(QStringLiteral("cmbDsrFiles"));
    FitLongestEntry(m_files);
    TakeWheelOnlyWithFocus(m_files);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Select dsr file:"), this));
    fileRow->addWidget(m_files, 1);
    fileRow->addWidget(m_reload);
    fileRow->addSpacing(12);
    fileRow->addWidget(m_delete);
    fileRow->addWidget(m_save);
    fileRow->addWidget(m_saveAs);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(fileRow);

    connect(m_loadTimer, &QTimer::timeout, this, &DsrEditorPage::Load);
    connect(m_files, &QComboBox::activated, this, [this](int index) {
        if (!m_loading && m_models.gameModes.SelectFile(static_cast<std::size_t>(index))) {
            m_loadTimer->start();
        }
    });
    connect(m_reload, &QPushButton::clicked, this, &DsrEditorPage::Load);
    connect(m_delete, &QPushButton::clicked, this, &DsrEditorPage::Delete);
    connect(m_save, &QPushButton::clicked, this, &DsrEditorPage::Save);
    connect(m_saveAs, &QPushButton::clicked, this, &DsrEditorPage::SaveAs);
}

void DsrEditorPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_modes == nullptr) {
        MakeModes();
        Render();
    }
}

void DsrEditorPage::MakeModes() {
    m_modes = new QTabWidget(this);
    m_heading = BoldLabel(QString(), this);
    m_text = new QPlainTextEdit(this);
    auto* wizard = new QWidget(m_modes);
    wizard->setObjectName(QStringLiteral("picBasicSettings"));
    m_heading->setObjectName(QStringLiteral("lblGameMode"));
    m_heading->setAlignment(Qt::AlignCenter);
    auto* panelRow = new QHBoxLayout;
    panelRow->setSpacing(4);
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        auto* frame = new QFrame(wizard);
        frame->setFrameShape(QFrame::StyledPanel);
        auto* column = new QVBoxLayout(frame);
        column->setContentsMargins(4, 4, 4, 4);
        column->addWidget(BoldLabel(QLatin1String(kOptionPanelHeadings.at(i)), frame), 0, Qt::AlignHCenter);
        m_panels.at(i).rows = new QGridLayout;
        m_panels.at(i).rows->setVerticalSpacing(3);
        m_panels.at(i).rows->setHorizontalSpacing(4);
        m_panels.at(i).rows->setColumnStretch(0, 1);
        column->addLayout(m_panels.at(i).rows);
        column->addStretch();
        panelRow->addWidget(frame, 1);
        AddRow(i);
    }
    auto* wizardLayout = new QVBoxLayout(wizard);
    wizardLayout->setContentsMargins(4, 4, 4, 4);
    wizardLayout->addWidget(m_heading);
    wizardLayout->addLayout(panelRow, 1);

    m_text->setObjectName(QStringLiteral("rtbDsrFile"));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_modes->setObjectName(QStringLiteral("ctlTabs1"));
    m_modes->addTab(wizard, QStringLiteral("Wizard mode"));
    m_modes->addTab(m_text, QStringLiteral("Manual mode"));
    layout()->addWidget(m_modes);
    // Made while the page is shown, the tabs show with it at once, laid out at the page's size.
    m_modes->show();
    layout()->activate();

    connect(m_text, &QPlainTextEdit::textChanged, this, &DsrEditorPage::TextEdited);
    connect(m_modes, &QTabWidget::currentChanged, this, [this] {
        if (m_textStale) {
            RenderText();
        }
    });
}

void DsrEditorPage::Render() {
    // Until the page is first shown its widgets wait; the editor loads what it is asked to.
    if (m_modes == nullptr) {
        return;
    }
    RenderChooser(m_files, m_models.gameModes.Files());
    RenderWizard();
    RenderText();
}

void DsrEditorPage::FilesRefreshed() {
    Render();
    m_loadTimer->start();
}

void DsrEditorPage::Load() {
    m_loadTimer->stop();
    if (m_loading) {
        // Asked for from within the pass of pending events of a load: it runs after that load.
        m_loadTimer->start();
        return;
    }
    if (m_models.gameModes.SelectedFileName().empty()) {
        return;
    }
    m_loading = true;
    // Disabling the focused chooser or button hands the focus on to "Delete", and a load after
    // "Delete" or "Save As..." leaves it there: it goes back to the chooser, so that the arrow
    // keys go on stepping through the files and no key acts on "Delete" unseen.
    const QWidget* focused = QApplication::focusWidget();
    const bool focusOnFileRow = focused == m_files || focused == m_reload || focused == m_delete ||
                                focused == m_save || focused == m_saveAs;
    m_reload->setText(QLatin1String(kLoadingCaption));
    m_reload->setEnabled(false);
    m_files->setEnabled(false);
    // The caption shows before the file is read. Input that arrives in this pass and would act
    // on the text is ignored while m_loading is set: the load replaces the text anyway.
    QCoreApplication::processEvents();
    m_models.gameModes.LoadGameModeFile(m_models.dialogs);
    m_loading = false;
    m_files->setEnabled(true);
    m_reload->setText(QLatin1String(kReloadCaption));
    m_reload->setEnabled(true);
    if (focusOnFileRow) {
        m_files->setFocus(Qt::OtherFocusReason);
    }
    Render();
}

void DsrEditorPage::FinishPendingLoad() {
    if (m_loadTimer->isActive()) {
        Load();
    }
}

void DsrEditorPage::Pick(std::size_t panel, std::size_t row, int choice) {
    if (m_loading || choice < 0) {
        RenderWizard();
        return;
    }
    m_models.gameModes.Pick(panel, row, static_cast<std::size_t>(choice));
    RenderText();
}

void DsrEditorPage::TextEdited() {
    if (m_loading) {
        // The load under way replaces the text; its rendering shows the file's text again.
        return;
    }
    QString text = EditorText(m_text);
    if (m_crLfLines) {
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    m_models.gameModes.SetText(ToAnsi(text));
}

void DsrEditorPage::Save() {
    if (m_loading) {
        return;
    }
    FinishPendingLoad();
    m_save->setEnabled(false);
    m_models.gameModes.Save(m_models.dialogs);
    m_save->setEnabled(true);
}

void DsrEditorPage::SaveAs() {
    if (m_loading) {
        return;
    }
    FinishPendingLoad();
    if (m_models.gameModes.SaveAs(m_models.dialogs)) {
        FilesRefreshed();
        if (m_models.gameModeFilesChanged) {
            m_models.gameModeFilesChanged();
        }
    }
}

void DsrEditorPage::Delete() {
    if (m_loading) {
        return;
    }
    if (m_models.gameModes.Delete(m_models.dialogs)) {
        FilesRefreshed();
        if (m_models.gameModeFilesChanged) {
            m_models.gameModeFilesChanged();
        }
    }
}

void DsrEditorPage::RenderWizard() {
    m_heading->setText(FromAnsi(m_models.gameModes.Heading()));
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        RenderPanel(i);
    }
    OrderTabs();
}

void DsrEditorPage::OrderTabs() {
    // Rows come and go with the game type; Tab steps down each panel, then on to the next one.
    QWidget* previous = m_modes->tabBar();
    for (const Panel& panel : m_panels) {
        for (const OptionRowWidgets& row : panel.widgets) {
            QWidget::setTabOrder(previous, row.choices);
            previous = row.choices;
        }
    }
}

void DsrEditorPage::RenderPanel(std::size_t panelIndex) {
    const std::vector<WizardRow>& rows = m_models.gameModes.Panels().at(panelIndex);
    Panel& panel = m_panels.at(panelIndex);
    const std::size_t wanted = std::max<std::size_t>(rows.size(), 1);
    while (panel.widgets.size() > wanted) {
        delete panel.widgets.back().label;
        delete panel.widgets.back().choices;
        panel.widgets.pop_back();
    }
    while (panel.widgets.size() < wanted) {
        AddRow(panelIndex);
    }
    for (std::size_t row = 0; row < panel.widgets.size(); ++row) {
        const OptionRowWidgets& widgets = panel.widgets.at(row);
        if (row < rows.size()) {
            widgets.label->setText(FromAnsi(rows.at(row).option.label));
            RenderChooser(widgets.choices, rows.at(row).choices);
        } else {
            // A group without options: its first row stays, showing nothing.
            widgets.label->clear();
            RenderChooser(widgets.choices, Chooser{});
        }
        widgets.choices->setVisible(row < rows.size());
    }
}

void DsrEditorPage::AddRow(std::size_t panelIndex) {
    Panel& panel = m_panels.at(panelIndex);
    const std::size_t row = panel.widgets.size();
    QWidget* owner = panel.rows->parentWidget();
    auto* label = new QLabel(owner);
    label->setObjectName(RowObjectName("lbl", panelIndex, row));
    auto* choices = new QComboBox(owner);
    choices->setObjectName(RowObjectName("cmb", panelIndex, row));
    FitLongestEntry(choices);
    TakeWheelOnlyWithFocus(choices);
    const int gridRow = static_cast<int>(row);
    panel.rows->addWidget(label, gridRow, 0);
    panel.rows->addWidget(choices, gridRow, 1);
    connect(choices, &QComboBox::activated, this,
            [this, panelIndex, row](int index) { Pick(panelIndex, row, index); });
    panel.widgets.push_back({label, choices});
}

void DsrEditorPage::RenderText() {
    // A game-mode file may be megabytes long: the manual text is set only when it is in view, so
    // a pick in the wizard never waits for it.
    m_textStale = m_modes->currentWidget() != m_text;
    if (m_textStale) {
        return;
    }
    const std::string& text = m_models.gameModes.Text();
    const QString shown = EditorForm(text);
    // The text the administrator is typing is the editor's text already; setting it again
    // would only move the cursor to the start.
    if (EditorText(m_text) == shown) {
        return;
    }
    m_crLfLines = text.find("\r\n") != std::string::npos || text.find('\n') == std::string::npos;
    const QSignalBlocker blocker(m_text);
    m_text->setPlainText(shown);
}

}  // namespace zembrock
