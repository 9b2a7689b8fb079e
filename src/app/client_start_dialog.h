#pragma once

#include <QDialog>

#include "client/client_launcher.h"
#include "client/client_start_form.h"
#include "core/chooser.h"

class QLineEdit;
class QScrollBar;

namespace zembrock {

class FieldBindings;

// The client-start dialog "frmSPSettings": the player's name, field of view and ID for LAN or
// online play. It loads the stored name and ID when it opens; "OK" hands them to the client
// launcher with the main window's network interface. It does not block the main window and is
// gone once closed; `closed` says whether the main window comes back.
class ClientStartDialog : public QDialog {
    Q_OBJECT

public:
    ClientStartDialog(ClientLauncher& launcher, const Chooser& networkInterface, QWidget* owner);
    ~ClientStartDialog() override;
    ClientStartDialog(const ClientStartDialog&) = delete;
    ClientStartDialog& operator=(const ClientStartDialog&) = delete;
    ClientStartDialog(ClientStartDialog&&) = delete;
    ClientStartDialog& operator=(ClientStartDialog&&) = delete;

signals:
    void closed(bool restoreMainWindow);

public slots:
    // "Cancel", Escape: the main window comes back.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // "OK".
    void Start();

    ClientLauncher& m_launcher;
    const Chooser& m_networkInterface;
    ClientStartForm m_form;
    std::unique_ptr<FieldBindings> m_fields;
    QScrollBar* m_vScroll1;
};

}  // namespace zembrock
