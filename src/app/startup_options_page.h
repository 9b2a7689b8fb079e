#pragma once

#include <QWidget>

#include "app/field_bindings.h"
#include "maps/map_list_editor.h"
#include "platform/dialogs.h"
#include "profiles/profile_fields.h"
#include "profiles/profiles.h"

class QComboBox;
class QLabel;

namespace zembrock {

class MapListEditorPanel;

// The "Startup options" page: the frame "Dedicated Server Options:" with the server's fields,
// the frame "Map List Editor:", and the selector "Profiles:" with its save, save-as and delete
// buttons. Below the fields, in red, every value that could not reach the server as it stands,
// as it is typed; a configuration file that cannot be passed to the server is refused when
// chosen.
class StartupOptionsPage : public QWidget {
    Q_OBJECT

public:
    StartupOptionsPage(ProfileFields& fields, Profiles& profiles, MapListEditor& mapLists, Dialogs& dialogs,
                       QWidget* parent = nullptr);

    void Render();

signals:
    // A profile was loaded: every page shows new values.
    void profileLoaded();

private:
    void RenderProblems();

    ProfileFields& m_fields;
    Profiles& m_profiles;
    MapListEditor& m_mapLists;
    Dialogs& m_dialogs;
    FieldBindings m_bindings;
    QLabel* m_problems;
    QComboBox* m_profileList;
    MapListEditorPanel* m_mapListPanel;
};

}  // namespace zembrock
