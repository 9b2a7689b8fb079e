#pragma once

#include <QWidget>
#include <functional>

namespace zembrock {

// A page of a tab set whose widgets are made when it is first shown: until then the tab holds
// this empty frame, which costs the start-up next to nothing. `make` builds the page as a child
// of the frame and shows the models' current state in it; the frame carries the page's object
// name.
class DeferredPage : public QWidget {
public:
    using Maker = std::function<QWidget*(QWidget* frame)>;

    DeferredPage(const char* objectName, Maker make, QWidget* parent = nullptr);

    // The page, made now if it was not yet.
    QWidget* Page();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Maker m_make;
    QWidget* m_page = nullptr;
};

}  // namespace zembrock
