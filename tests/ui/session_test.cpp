#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/scripted/session_stand_in.h"
#include "ui/objects.h"
#include "ui/session.h"

namespace {

using tests::TStandInRequest;

class TAnsweringApp : public ui::TApplication {
 public:
  explicit TAnsweringApp(bool answer) : Answer(answer) {}
  struct TWindowWithAnswer : ui::TWindow {
    TWindowWithAnswer(bool* answer, int* asked) : TWindow(nullptr, ""), Answer(answer), Asked(asked) {}
    bool CanClose() override {
      ++*Asked;
      return *Answer;
    }
    bool* Answer;
    int* Asked;
  };
  void InitMainWindow() override { MainWindow = std::make_unique<TWindowWithAnswer>(&Answer, &Asked); }
  bool Answer;
  int Asked = 0;
};

TEST(SessionEnd, TheCloseQuestionDecidesWhenTheSessionLetsItAsk) {
  struct TCase {
    bool Allows;
    bool Answer;
    bool Granted;
    std::string Calls;
    int Asked;
  };
  for (const TCase& c : std::vector<TCase>{{true, false, false, "cancel ", 1},
                                           {true, true, true, "release ", 1},
                                           {false, false, true, "", 0}}) {
    TAnsweringApp app(c.Answer);
    app.InitMainWindow();
    TStandInRequest request(c.Allows);
    EXPECT_EQ(ui::AnswerSessionEnd(request, app), c.Granted);
    EXPECT_EQ(request.Calls, c.Calls);
    EXPECT_EQ(app.Asked, c.Asked);
  }
}

}  // namespace
