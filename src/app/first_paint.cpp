#include "app/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <iostream>

namespace zembrock {
namespace {

class FirstPaintReporter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // The rest of the pass paints the other widgets before the posted call runs.
            QTimer::singleShot(0, this, [this] {
                std::cout << "painted" << std::endl;
                qApp->removeEventFilter(this);
                deleteLater();
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

}  // namespace

void ReportFirstPaint() {
    qApp->installEventFilter(new FirstPaintReporter(qApp));
}

}  // namespace zembrock
