/*
 * Checks SingleInstance::next against a table of cases. Each Case pairs an Attempt, which records
 * what a start has seen so far (lock, bus and socket outcomes, a quit, the time running out, files
 * to hand over), with the step expected next. For an ending step it also gives the failure flag
 * and the exact text. busy() and with() build the attempts so that each row names only what
 * differs.
 */
#include "platform/session/SingleInstance.h"

#include <gtest/gtest.h>

namespace {

using Attempt = SingleInstance::Attempt;
using Next = SingleInstance::Step::Next;
using Quit = Attempt::Quit;
using Bus = HandOverCall::Outcome;
using Local = LocalHandOverCall::Outcome;
using Take = DataFolderLock::Take;

// One row of the table. failed and text are compared only when next is Next::end, so other rows
// leave them at their defaults.
struct Case {
    const char* label;
    Attempt seen;
    Next next;
    bool failed = false;
    const char* text = ""; // with `end`: all the start says
};

// A start whose lock another holds. Empty bus or local outcomes mean that call has not been made
// yet, which is how a row asks which call comes next. The socket path is set so that the
// foreign-user text can name it.
Attempt busy(std::optional<Bus> bus = {}, std::optional<Local> local = {}) {
    Attempt seen;
    seen.lock = Take::busy;
    seen.bus = bus;
    seen.local = local;
    seen.socket = QStringLiteral("/run/user/1000/velto-1234.socket");
    return seen;
}

// Takes the Attempt by value and applies the change to that copy. The rows' lambdas capture
// nothing, so they convert to the function pointer.
Attempt with(Attempt seen, void (*change)(Attempt&)) {
    change(seen);
    return seen;
}

// For busy(Bus::absent, Local::unreachable), expired false gives pauseAndAgain. With expired true
// it ends failed, and the text depends on withItems. A quit beforeHanding replaces both texts with
// "Nothing was copied." or with silence.
const Case cases[] = {
    {"the lock is held: this start runs", with({}, [](Attempt& a) { a.lock = Take::held; }), Next::run},
    {"a lock is held even while a quit came",
     with({},
          [](Attempt& a) {
              // A held lock decides the step even though a quit was recorded.
              a.lock = Take::held;
              a.quit = Quit::beforeHanding;
          }),
     Next::run},
    {"no lock can be taken: nothing runs, and the start says why",
     with({},
          [](Attempt& a) {
              a.lock = Take::unavailable;
              // The trouble text is placed verbatim inside the message that ends the start.
              a.trouble = QStringLiteral("/home/u/.local/share/VELTO is not a folder");
          }),
     Next::end, true,
     "VELTO cannot use its data folder: /home/u/.local/share/VELTO is not a folder. It does not start, so "
     "that no two VELTOs write the same files.\n"},
    {"another holds it: the bus is tried first", busy(), Next::callOverBus},
    {"taken over the bus", busy(Bus::taken), Next::end},
    {"nothing on the bus holds the name: the socket next", busy(Bus::absent), Next::callOverSocket},
    {"a VELTO of another data folder refused: the socket next", busy(Bus::refused), Next::callOverSocket},
    {"it left the bus unread: the socket next", busy(Bus::gone), Next::callOverSocket},
    {"taken at the socket", busy(Bus::absent, Local::taken), Next::end},
    {"another user answers at the socket: nothing was sent, and the start says where",
     busy(Bus::absent, Local::foreign), Next::end, true,
     "VELTO is already running, but another user's program answers at /run/user/1000/velto-1234.socket; "
     "nothing was handed to it.\n"},
    {"unreachable while there is time: again a little later", busy(Bus::absent, Local::unreachable),
     Next::pauseAndAgain},
    {"unreachable when the time is up, with files",
     with(busy(Bus::absent, Local::unreachable),
          [](Attempt& a) {
              a.expired = true;
              a.withItems = true;
          }),
     Next::end, true, "VELTO is already running but could not be reached; nothing was copied.\n"},
    {"unreachable when the time is up, without files",
     with(busy(Bus::absent, Local::unreachable), [](Attempt& a) { a.expired = true; }), Next::end, true,
     "VELTO is already running but could not be reached.\n"},
    {"an answer that came late still counts: taken, with the time up",
     with(busy(Bus::taken), [](Attempt& a) { a.expired = true; }), Next::end},
    {"a quit while the answer is awaited: the files are with the running VELTO",
     with(busy(Bus::handed),
          [](Attempt& a) {
              // Bus::handed with a quit ends without failing, since the files already went to the
              // running VELTO.
              a.quit = Quit::whileHanding;
              a.withItems = true;
          }),
     Next::end, false,
     "VELTO has not answered yet. The files are handed to it: it copies them once it answers.\n"},
    {"a quit while the answer is awaited, without files: nothing to say",
     with(busy(), [](Attempt& a) { a.quit = Quit::whileHanding; }), Next::end},
    {"a quit between tries: nothing was copied, also with the time up",
     with(busy(Bus::absent, Local::unreachable),
          [](Attempt& a) {
              a.quit = Quit::beforeHanding;
              a.expired = true;
              a.withItems = true;
          }),
     Next::end, true, "Nothing was copied.\n"},
    {"a quit between tries, without files: it fails, saying nothing",
     with(busy(Bus::absent, Local::unreachable), [](Attempt& a) { a.quit = Quit::beforeHanding; }), Next::end,
     true},
};

} // namespace

// The rule a start follows to run as the first VELTO of its data folder, hand over to the one that runs, try
// again while that one cannot be reached, or give up; and what it tells its caller.
TEST(SingleInstance, DecidesEachStepOfAStart) {
    // SCOPED_TRACE attaches the row's label to any failure, so a mismatch names its case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const SingleInstance::Step step = SingleInstance::next(c.seen);
        EXPECT_EQ(step.next, c.next);
        // Steps other than end carry no outcome to compare.
        if (step.next != Next::end) continue;
        EXPECT_EQ(step.failed, c.failed);
        EXPECT_EQ(step.text.toStdString(), c.text);
    }
}
