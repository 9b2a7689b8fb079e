#pragma once

#include <QWidget>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "app/field_bindings.h"
#include "profiles/profile_fields.h"

class QLabel;

namespace zembrock {

// The "Supervision" page: the opt-in restarts on a schedule with their warnings, the crash-loop
// guard, the webhook notifications and the metrics and status endpoint of the current profile. Every edit
// takes effect at once; the profile stores the fields when it is saved.
class SupervisionPage : public QWidget {
    Q_OBJECT

public:
    struct Models {
        SupervisionOptions& options;
        std::function<void()> applyOptions;                   // after every edit
        std::function<std::string()> problem;                 // what does not read, or empty
        std::function<std::optional<std::time_t>()> planned;  // the next scheduled restart
    };

    explicit SupervisionPage(Models models, QWidget* parent = nullptr);

    void Render();
    // The state below the fields: what does not read and the next planned restart.
    void RenderState();

private:
    Models m_models;
    FieldBindings m_bindings;
    QLabel* m_problem;
    QLabel* m_planned;
};

}  // namespace zembrock
