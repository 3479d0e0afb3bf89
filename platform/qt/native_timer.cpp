// The timer service on QTimer.
#include "platform/native_timer.h"

#include <QTimer>
#include <algorithm>
#include <climits>

namespace {

class TQtTimer final : public TNativeTimer {
 public:
  // Qt keeps the connected tick alive while it runs, so the tick may free
  // this timer.
  explicit TQtTimer(std::function<void()> tick) {
    QObject::connect(&Timer, &QTimer::timeout, std::move(tick));
  }
  ~TQtTimer() override { Timer.stop(); }

  void Start(uint32_t intervalMs, bool precise) override {
    Timer.stop();
    Timer.setTimerType(precise ? Qt::PreciseTimer : Qt::CoarseTimer);
    Timer.setInterval(static_cast<int>(std::min<uint32_t>(intervalMs, INT32_MAX)));
    Timer.start();
  }
  void Stop() override { Timer.stop(); }

 private:
  QTimer Timer;
};

}  // namespace

std::unique_ptr<TNativeTimer> NewNativeTimer(std::function<void()> tick) {
  return std::make_unique<TQtTimer>(std::move(tick));
}
