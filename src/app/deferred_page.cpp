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
            // Laid out at once, as the pages made with the window are: every container up to the
            // window takes the page's least size into its own, the window grows to it if need be,
            // and the page gets the frame's size.
            for (QWidget* widget = m_page; !widget->isWindow(); widget = widget->parentWidget()) {
                widget->updateGeometry();
            }
            if (QLayout* windowLayout = window()->layout()) {
                windowLayout->activate();
            }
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
