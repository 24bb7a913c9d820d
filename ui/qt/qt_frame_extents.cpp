#include "ui/qt/qt_frame_extents.h"

#include <QAbstractNativeEventFilter>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#ifdef VEDANOR_X11_FRAME_EXTENTS
#include <xcb/xcb.h>
#endif

namespace ui::qt {

namespace {

class TExposeWatch : public QObject {
 public:
  TExposeWatch(QWindow& window, QEventLoop& loop) : Window(window), Loop(loop) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose && Window.isExposed()) Loop.quit();
    return false;
  }

 private:
  QWindow& Window;
  QEventLoop& Loop;
};

// Sleeps on the event queue until the loop is quit or limitMs have passed.
// Input waits in the queue meanwhile: no command runs before the window is fitted.
void RunFor(QEventLoop& loop, int limitMs) {
  QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

#ifdef VEDANOR_X11_FRAME_EXTENTS

template <typename T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
TReply<T> Own(T* reply) {
  return TReply<T>(reply, &std::free);
}

xcb_intern_atom_cookie_t AskAtom(xcb_connection_t* connection, const char* name) {
  return xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name);
}

xcb_atom_t AtomOf(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
  const auto reply = Own(xcb_intern_atom_reply(connection, cookie, nullptr));
  return reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_get_property_cookie_t AskProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                      xcb_atom_t type, uint32_t length) {
  return xcb_get_property(connection, 0, window, property, type, 0, length);
}

// The 32-bit values of a property, empty when it is missing or of another form.
std::vector<uint32_t> ValuesOf(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
  const auto reply = Own(xcb_get_property_reply(connection, cookie, nullptr));
  if (reply == nullptr || reply->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// Notes the window manager's answer, and ends a wait for it.
class TExtentsWatch : public QAbstractNativeEventFilter {
 public:
  TExtentsWatch(xcb_window_t window, xcb_atom_t extents) : Window(window), Extents(extents) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (property->window == Window && property->atom == Extents) {
      Answered = true;
      if (Loop != nullptr) Loop->quit();
    }
    return false;
  }

  bool Answered = false;
  QEventLoop* Loop = nullptr;

 private:
  xcb_window_t Window;
  xcb_atom_t Extents;
};

#endif

}  // namespace

#ifdef VEDANOR_X11_FRAME_EXTENTS

struct TFrameQuestion::TX11Question {
  TX11Question(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t check, xcb_atom_t request,
               xcb_atom_t extents)
      : Connection(connection), Window(window), Check(check), Request(request), Extents(extents), Watch(window, extents) {
    qApp->installNativeEventFilter(&Watch);
  }
  ~TX11Question() {
    qApp->removeNativeEventFilter(&Watch);
    if (!Read) {
      xcb_discard_reply(Connection, ListCookie.sequence);
      xcb_discard_reply(Connection, CheckCookie.sequence);
    }
  }

  xcb_connection_t* Connection;
  xcb_window_t Window;
  xcb_atom_t Check;
  xcb_atom_t Request;
  xcb_atom_t Extents;
  // The root's list of what the window manager answers and its check window,
  // asked with the question and read in Answer().
  xcb_get_property_cookie_t ListCookie{};
  xcb_get_property_cookie_t CheckCookie{};
  bool Read = false;
  TExtentsWatch Watch;
};

namespace {

// The question, asked of whatever manages the root; whether a live window
// manager that lists it is there is learnt while the program goes on. Asked
// of nobody, or of a manager that does not know it, the message is dropped.
std::unique_ptr<TFrameQuestion::TX11Question> AskX11(QWindow& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return nullptr;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const auto supportedCookie = AskAtom(connection, "_NET_SUPPORTED");
  const auto checkCookie = AskAtom(connection, "_NET_SUPPORTING_WM_CHECK");
  const auto requestCookie = AskAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  const auto extentsCookie = AskAtom(connection, "_NET_FRAME_EXTENTS");
  const auto geometry = Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
  const xcb_atom_t supported = AtomOf(connection, supportedCookie);
  const xcb_atom_t check = AtomOf(connection, checkCookie);
  const xcb_atom_t request = AtomOf(connection, requestCookie);
  const xcb_atom_t extents = AtomOf(connection, extentsCookie);
  if (geometry == nullptr || supported == XCB_ATOM_NONE || check == XCB_ATOM_NONE || request == XCB_ATOM_NONE ||
      extents == XCB_ATOM_NONE)
    return nullptr;
  const xcb_window_t root = geometry->root;

  auto question = std::make_unique<TFrameQuestion::TX11Question>(connection, id, check, request, extents);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = request;
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  question->ListCookie = AskProperty(connection, root, supported, XCB_ATOM_ATOM, 4096);
  question->CheckCookie = AskProperty(connection, root, check, XCB_ATOM_WINDOW, 1);
  xcb_flush(connection);
  return question;
}

}  // namespace

#else

struct TFrameQuestion::TX11Question {};

#endif

TFrameQuestion::TFrameQuestion(QWindow& window) : Window(window) {
#ifdef VEDANOR_X11_FRAME_EXTENTS
  if (QGuiApplication::platformName() == QLatin1String("xcb")) X11 = AskX11(window);
#endif
}

TFrameQuestion::~TFrameQuestion() = default;

std::optional<QMargins> TFrameQuestion::Answer(int limitMs) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    // Platforms that draw or fake the frame themselves know it once the window exists.
    const QMargins margins = Window.frameMargins();
    if (margins.isNull()) return std::nullopt;
    return margins;
  }
#ifdef VEDANOR_X11_FRAME_EXTENTS
  if (X11 == nullptr) return std::nullopt;
  xcb_connection_t* connection = X11->Connection;
  const auto frameOf = [this, connection] {
    return ValuesOf(connection, AskProperty(connection, X11->Window, X11->Extents, XCB_ATOM_CARDINAL, 4));
  };
  // Mostly the answer is in by now. If not, it is waited for only from a live
  // window manager that lists the question: one that has gone may leave its
  // list behind, but a live one's check window names itself. The check and
  // the frame come in one round trip.
  const std::vector<uint32_t> checkWindow = ValuesOf(connection, X11->CheckCookie);
  const std::vector<uint32_t> list = ValuesOf(connection, X11->ListCookie);
  X11->Read = true;
  xcb_get_property_cookie_t checkAgain{};
  if (checkWindow.size() == 1) checkAgain = AskProperty(connection, checkWindow[0], X11->Check, XCB_ATOM_WINDOW, 1);
  std::vector<uint32_t> frame = frameOf();
  const bool listed = checkWindow.size() == 1 && ValuesOf(connection, checkAgain) == checkWindow &&
                      std::find(list.begin(), list.end(), X11->Request) != list.end();
  if (frame.size() != 4 && listed && !X11->Watch.Answered) {
    QEventLoop loop;
    X11->Watch.Loop = &loop;
    RunFor(loop, limitMs);
    X11->Watch.Loop = nullptr;
    if (X11->Watch.Answered) frame = frameOf();
  }
  if (frame.size() != 4) return std::nullopt;
  // Left, right, top, bottom, in the screen's pixels.
  const qreal ratio = Window.devicePixelRatio();
  const auto scaled = [ratio](uint32_t pixels) { return static_cast<int>(std::lround(pixels / ratio)); };
  return QMargins(scaled(frame[0]), scaled(frame[2]), scaled(frame[1]), scaled(frame[3]));
#else
  (void)limitMs;
  return std::nullopt;
#endif
}

bool WaitUntilExposed(QWindow& window, int limitMs) {
  if (window.isExposed()) return true;
  QEventLoop loop;
  TExposeWatch watch(window, loop);
  window.installEventFilter(&watch);
  RunFor(loop, limitMs);
  window.removeEventFilter(&watch);
  return window.isExposed();
}

}  // namespace ui::qt
