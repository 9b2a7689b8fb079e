#include "app/deferred_page.h"

#include <QVBoxLayout>
#include <utility>

namespace zembrock {

DeferredPage::DeferredPage(const char* objectName, Maker make, QWidget* parent)
    : QWidget(parent), m_make(std::move(make)) {
    setObjectName(QLatin1String(objectName));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QWidget* DeferredPage::Page() {
    if (m_page == nullptr) {
        m_page = m_make(this);
        layout()->addWidget(m_page);
        // Made while the frame is shown, the page shows with it at once (a layout would show it
        // only on the next turn of the event loop).
        if (isVisible()) {
            m_page->show();
            // Laid out at once, at the frame's size, as the pages made with the window are.
            layout()->activate();
        }
    }
    return m_page;
}

void DeferredPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Page();
}

}  // namespace zembrock
