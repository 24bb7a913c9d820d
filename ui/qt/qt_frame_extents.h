#pragma once
// What the window manager's frame around a top-level window will be, learnt
// before the window is mapped where the platform can tell, so the window maps
// at its final size and paints once; and a wait for the window to be exposed
// that sleeps on the event queue instead of spinning.

#include <QMargins>
#include <memory>
#include <optional>

class QWindow;

namespace ui::qt {

// Asks at once what frame the window manager will give a created but
// unmapped window (_NET_REQUEST_FRAME_EXTENTS), so that other work can be done
// while it answers; Answer() reads what it said. Nothing is asked where the
// platform knows the frame itself, and an answer not yet given is waited for
// only from a live window manager that lists the question.
class TFrameQuestion {
 public:
  explicit TFrameQuestion(QWindow& window);
  ~TFrameQuestion();
  TFrameQuestion(const TFrameQuestion&) = delete;
  TFrameQuestion& operator=(const TFrameQuestion&) = delete;

  // The frame's widths, or nothing when they cannot be known before mapping
  // (no window manager, or one that has not answered within limitMs).
  std::optional<QMargins> Answer(int limitMs);

  struct TX11Question;  // the question on X11, where it is asked

 private:
  QWindow& Window;
  std::unique_ptr<TX11Question> X11;
};

// Runs the event loop until the window is exposed or limitMs have passed;
// whether it was exposed.
bool WaitUntilExposed(QWindow& window, int limitMs);

}  // namespace ui::qt
