// The interview engine. One interview runs at a time, modally: the engine shows the page of
// the current subsection as a form of the module, puts it to the user with the frame's
// buttons (Back, Next, Leave, the other tabs, help), sends the page procedure its messages
// and walks the page script to the page that follows. What a subsection showed and its page
// data are kept in the company file, so that a later sitting resumes where this one left.
//
//   state              IvSubsectState, IvEngine
//   the page script    Walk, FindPage
//   storage            the engine's state of a subsection (history, radios)
//   pages              ShowPage, ClosePage, the prompt, the user's round
//   moves              Next, Back, subsection switches, the end
//   the contract       InterviewMgr, IvSection, IvSubsect
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/appbase.h"
#include "host/formlib.h"
#include "host/intvlib.h"
#include "host/toollib/records.h"
#include "host/utilcore/codepage.h"
#include "host/utilcore/diagnostics.h"
#include "hostenv/hostui.h"
#include "hostenv/messages.h"

#include "formlib/form_window.h"
#include "formlib/messages.h"
#include "intvlib/interview_resource.h"
#include "intvlib/page_data.h"

namespace {

// Both ends are negative so that they never meet a script position. FindPage also answers -1 for a
// page it does not find, so its callers must test for that before the result is taken for a move.
constexpr int kEndOfSubsection = -1;
constexpr int kEndOfInterview = -2;
constexpr int kMaxRoundsOnAPage = 64;  // a user who never moves on is taken to have left
constexpr uint16_t kStateFormat = 1;
// Holds for the history and for the radios separately, on writing and on reading; the counts are
// stored in 16 bits.
constexpr size_t kMaxStoredEntries = 1000;

void Verify(bool condition, const char* text) {
  if (!condition) Util::GetOps().Verify(false, LX_HERE, text);
}

}  // namespace

// What the engine knows of one subsection. SaveState keeps current, next, history and radios; the
// other fields are worked out anew in each sitting.
struct IvSubsectState {
  const Interview::SubsectionDef* def = nullptr;
  std::vector<bool> isPage;  // script positions that are pages (not condition ids)
  short current = 0;
  // Not stored, so after LoadState it stays -1 until ShowPage sets it, even where current already
  // names a page.
  int currentPos = -1;
  short next = 0;
  bool nextChosen = false;  // a procedure or the resume chose the next page
  bool entered = false;     // shown in this sitting
  // Pairs of page id and script position, the oldest first; Back takes from the end.
  std::vector<std::pair<short, int>> history;
  // Where in the page data a radio button's group keeps its answer, and the value there that means
  // this button. The map's key is the button's object id, which the script names in its radio
  // conditions.
  struct Radio {
    int32_t offset;
    int32_t size;
    int32_t value;
  };
  std::map<int32_t, Radio> radios;
};

// Carries the state of a manager's interview. Procedures and buttons post a move instead of
// changing the page themselves; RunInterview's loop performs it once they have returned, so a
// page's window is not destroyed under its own event.
struct IvEngine {
  enum class Move { kNone, kGoTo, kNextSlide, kBack, kExitForward, kExitBack, kSwitch, kEnd };

  InterviewMgr* manager = nullptr;
  HINSTANCE instance = nullptr;
  Interview::InterviewDef def;
  bool loaded = false;
  IvCreateProc create = nullptr;
  std::vector<IvSection*> sections;

  bool running = false;
  IvSection* section = nullptr;
  HWND page = nullptr;
  IvSubsect* pageSub = nullptr;
  // Pick lists handed over by MapFormData; ClosePage deletes them with the page.
  std::vector<PickListHandle> pageLists;
  bool nextEnabled = true;
  Move move = Move::kNone;
  int moveTo = 0;  // kGoTo: a script position; kSwitch: a subsection index
  int rounds = 0;

  // The engines of all living managers. EngineOf and FromWindow search here, so a subsection or
  // window whose manager has gone simply finds no engine.
  static std::vector<IvEngine*>& Live() {
    static std::vector<IvEngine*> live;
    return live;
  }

  static IvSubsectState& St(IvSubsect* sub) { return *sub->m_state; }
  static void* Data(IvSubsect* sub) { return sub->m_pageData; }

  IvSubsect* Current() const {
    return section ? section->GetSubsectionN(section->GetCurrentSubsectionIndex()) : nullptr;
  }

  // ---- the page script ------------------------------------------------------------------

  bool Condition(IvSubsect* sub, uint16_t kind, uint16_t id) {
    // The condition's id goes to the page procedure in the place of a page id; an answer above 0
    // takes the block.
    if (kind == Interview::kTokenCondition)
      return sub->PageProc(static_cast<short>(id), kIvMsgCondition, Data(sub)) > 0;
    const IvSubsectState& st = St(sub);
    auto radio = st.radios.find(id);
    // A radio that no shown page has mapped yet, in this sitting or a stored one, counts as not
    // chosen, so the script takes the else-block if there is one.
    if (radio == st.radios.end() || !Data(sub)) return false;
    const auto* at = static_cast<const unsigned char*>(Data(sub)) + radio->second.offset;
    int32_t value = 0;
    // A single byte reads as 0 to 255, two bytes as a signed number; the width must be that of the
    // field the page was bound to.
    if (radio->second.size == 1) {
      value = at[0];
    } else if (radio->second.size == 2) {
      int16_t v;
      std::memcpy(&v, at, 2);
      value = v;
    } else {
      std::memcpy(&value, at, 4);
    }
    return value == radio->second.value;
  }

  // The position after the block that opens at pos ({ at pos).
  static int AfterBlock(const std::vector<uint16_t>& s, int pos) {
    // Counts nested blocks. With { 10 { 11 } } 12 and pos 0 the depth goes 1, 2, 1, 0 and the
    // answer is 6, the position of 12. A block that is never closed runs to the end of the script.
    int depth = 0;
    for (int i = pos; i < static_cast<int>(s.size()); ++i) {
      if (s[i] == Interview::kTokenOpen) ++depth;
      if (s[i] == Interview::kTokenClose && --depth == 0) return i + 1;
    }
    return static_cast<int>(s.size());
  }

  // The position of the page that the script shows from pos on, conditions asked now.
  int Walk(IvSubsect* sub, int pos) {
    // Take the script: condition 5 { 10 } else { 11 } 12 0, at positions 0 to 10. From 0 a true
    // condition gives position 3 (page 10), a false one position 7 (page 11). From 4, after page
    // 10, the closing brace skips the else-block and gives 9 (page 12); from 10 the subsection
    // ends.
    const std::vector<uint16_t>& s = St(sub).def->script;
    int n = static_cast<int>(s.size());
    while (pos >= 0 && pos < n) {
      uint16_t t = s[pos];
      // A zero ends this subsection and the interview goes on with the next one; the end token
      // ends the interview as a whole.
      if (t == 0) return kEndOfSubsection;
      if (t == Interview::kTokenEnd) return kEndOfInterview;
      if (t == Interview::kTokenClose) {
        // The end of a block that was taken: its else-block is not.
        ++pos;
        // The step past the else token is needed because AfterBlock must start on the opening
        // brace.
        if (pos < n && s[pos] == Interview::kTokenElse) pos = AfterBlock(s, pos + 1);
        continue;
      }
      if (t == Interview::kTokenOpen) {
        ++pos;
        continue;
      }
      if (t == Interview::kTokenCondition || t == Interview::kTokenRadio) {
        // A condition token at the very end of the script has no id after it and counts as not
        // taken.
        bool taken = pos + 1 < n && Condition(sub, t, s[pos + 1]);
        pos += 2;
        if (taken) {
          // Relies on the opening brace standing directly after the condition's id.
          ++pos;  // into the block
        } else {
          pos = AfterBlock(s, pos);
          // Two tokens are passed, the else and its opening brace, so the walk goes on with the
          // first token inside.
          if (pos < n && s[pos] == Interview::kTokenElse) pos += 2;  // into the else-block
        }
        continue;
      }
      if (t == Interview::kTokenElse) {  // not reached after a block; passed over
        pos = AfterBlock(s, pos + 1);
        continue;
      }
      // Whatever is no token is a page id, the same rule by which Adopt fills isPage.
      return pos;
    }
    return kEndOfSubsection;
  }

  // The position of the page in the script: the first one from `from`, else from the start.
  static int FindPage(const IvSubsectState& st, short page, int from) {
    // A page may stand in the script more than once. With page 10 at positions 3 and 20, a search
    // from 6 finds 20, and one from 21 finds nothing ahead and starts over to find 3. The test of
    // isPage keeps a condition's id of the same number from being taken for the page.
    const std::vector<uint16_t>& s = st.def->script;
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = pass == 0 ? std::max(from, 0) : 0; i < static_cast<int>(s.size()); ++i)
        if (st.isPage[static_cast<size_t>(i)] && s[static_cast<size_t>(i)] == page) return i;
    }
    return -1;
  }

  // ---- storage of the engine's state ------------------------------------------------------

  static void Put16(std::vector<unsigned char>& out, int32_t v) {
    // The low byte goes first whatever the machine's own order: 0x0102 is stored as 02 01.
    // LoadState's readers put it together the same way.
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
  }
  static void Put32(std::vector<unsigned char>& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }

  // The record holds the format, current, next, the history's count and pairs in 16 bits each,
  // then the radios' count in 16 bits and four 32-bit numbers for each radio. One history entry
  // and one radio make 8 + 4 + 2 + 16 = 30 bytes. A change of this layout needs a new kStateFormat
  // and the same change in LoadState.
  void SaveState(IvSubsect* sub) {
    const IvSubsectState& st = St(sub);
    std::vector<unsigned char> out;
    Put16(out, kStateFormat);
    Put16(out, st.current);
    Put16(out, st.next);
    // The count is capped just as the loop below is; if they differed, the reader would take
    // history entries for radios.
    Put16(out, static_cast<int32_t>(std::min(st.history.size(), kMaxStoredEntries)));
    for (size_t i = 0; i < st.history.size() && i < kMaxStoredEntries; ++i) {
      Put16(out, st.history[i].first);
      Put16(out, st.history[i].second);
    }
    Put16(out, static_cast<int32_t>(std::min(st.radios.size(), kMaxStoredEntries)));
    size_t n = 0;
    for (const auto& [id, r] : st.radios) {
      if (n++ == kMaxStoredEntries) break;
      Put32(out, id);
      Put32(out, r.offset);
      Put32(out, r.size);
      Put32(out, r.value);
    }
    Interview::WriteRecord(Interview::kRecordKindPages, sub->GetId(), Interview::kEngineStateNumber,
                           out);
  }

  // Reads what SaveState wrote into local variables first and hands it to the state at the end, so
  // a record that breaks off leaves the subsection as new.
  void LoadState(IvSubsect* sub) {
    IvSubsectState& st = St(sub);
    std::vector<unsigned char> in;
    if (Interview::ReadRecord(Interview::kRecordKindPages, sub->GetId(),
                              Interview::kEngineStateNumber, in) != kDBFound)
      return;
    size_t at = 0;
    bool ok = true;
    auto get16 = [&]() -> int32_t {
      // The position never passes the end of the record, so the subtraction cannot wrap. After a
      // failed read ok stays false and the loops below stop.
      if (in.size() - at < 2) {
        ok = false;
        return 0;
      }
      // The cast restores the sign, so a stored -1 comes back as -1 and not as 65535.
      auto v = static_cast<int16_t>(in[at] | in[at + 1] << 8);
      at += 2;
      return v;
    };
    auto get32 = [&]() -> int32_t {
      if (in.size() - at < 4) {
        ok = false;
        return 0;
      }
      uint32_t v = 0;
      for (int i = 3; i >= 0; --i) v = v << 8 | in[at + static_cast<size_t>(i)];
      at += 4;
      return static_cast<int32_t>(v);
    };
    // An empty record reads as format 0 and is turned away here as well.
    if (get16() != kStateFormat) return;
    short current = static_cast<short>(get16());
    short next = static_cast<short>(get16());
    std::vector<std::pair<short, int>> history;
    int32_t count = get16();
    for (int32_t i = 0; ok && i < count && i < static_cast<int32_t>(kMaxStoredEntries); ++i) {
      short p = static_cast<short>(get16());
      int pos = get16();
      history.emplace_back(p, pos);
    }
    std::map<int32_t, IvSubsectState::Radio> radios;
    count = get16();
    uint32_t size = sub->ReturnDataSize();
    for (int32_t i = 0; ok && i < count && i < static_cast<int32_t>(kMaxStoredEntries); ++i) {
      int32_t id = get32();
      // Braces evaluate their values from left to right, so the reads follow the stored order:
      // offset, size, value. The same calls as arguments in parentheses would have no fixed order.
      IvSubsectState::Radio r{get32(), get32(), get32()};
      // The offsets come from an earlier sitting, and the page data may have another size now.
      // With 40 bytes of data, offset 38 and size 2 are kept, while offset 38 and size 4 are
      // dropped; that radio then counts as not chosen until its page is mapped again.
      bool fits = r.offset >= 0 && r.size >= 1 && r.size <= 4 &&
                  static_cast<uint32_t>(r.offset) + static_cast<uint32_t>(r.size) <= size;
      if (ok && fits) radios[id] = r;
    }
    if (!ok) return;  // a damaged state is dropped: the subsection starts afresh
    st.current = current;
    st.next = next;
    st.history = std::move(history);
    st.radios = std::move(radios);
  }

  // ---- pages ------------------------------------------------------------------------------

  void ClosePage() {
    // Does nothing without a page, so callers need not ask first.
    if (!page) return;
    HWND closing = page;
    // Cleared before the window is destroyed: PageEvents passes on events of the current page
    // alone, so whatever the dying window still sends does not reach the subsection.
    page = nullptr;
    Forms::DestroyWindow(closing);
    // The lists go after the window, whose controls were bound to them.
    for (PickListHandle list : pageLists) PickListDelete(list);
    pageLists.clear();
    pageSub = nullptr;
  }

  static void AddFrameButton(HWND form, int32_t id, const std::string& text, bool isDefault,
                             bool isCancel) {
    // The frame's buttons become objects of the page's form itself, behind its own controls. Being
    // of kind "button" they are not among the inputs that MapFormData matches with its entries.
    FormObj o;
    o.def.kind = "button";
    o.def.id = id;
    o.def.text = text;
    o.def.isDefault = isDefault;
    o.def.isCancel = isCancel;
    o.text = text;
    o.owner = form;
    form->objects.push_back(std::move(o));
  }

  static long PageEvents(HWND form, short event, int32_t object, intptr_t param);

  // Makes the page at pos the current one. The position must hold a page of the script, as Walk
  // and FindPage return it, and the page before must be closed already, since page is simply
  // overwritten.
  void ShowPage(IvSubsect* sub, int pos) {
    IvSubsectState& st = St(sub);
    auto id = static_cast<short>(st.def->script[static_cast<size_t>(pos)]);
    st.current = id;
    st.currentPos = pos;
    // The page shown is also the next one until a procedure chooses another, so coming back to the
    // subsection through Enter shows this page again.
    st.next = id;
    st.nextChosen = false;
    st.entered = true;
    rounds = 0;
    // The engine goes along as the window's reference value, from which PageEvents gets it back.
    HWND form = Forms::MakeWindow(sub->GetInstance(), id, PageEvents, this, manager, nullptr, false,
                                  nullptr);
    // Without its form the page cannot be put to the user, so the interview ends through the usual
    // move and the data is still saved.
    if (!form) {
      Verify(false, "the interview's page form is missing");
      move = Move::kEnd;
      return;
    }
    form->driven = true;
    AddFrameButton(form, kIvCmdBack, "< Back", false, false);
    AddFrameButton(form, kIvCmdNext, "Next >", true, false);
    for (short i = 0; i < section->GetSubsectionCount(); ++i) {
      IvSubsect* other = section->GetSubsectionN(i);
      if (other == sub) continue;
      std::string tab = St(other).def->tab;
      while (!tab.empty() && tab.back() == ' ') tab.pop_back();
      // The button's id carries the subsection's index, not its id: the third subsection has
      // kIvFirstTab + 2, and IvMinorTabProc subtracts kIvFirstTab again.
      AddFrameButton(form, kIvFirstTab + i, "Go to " + tab, false, false);
    }
    if (def.help.count(id)) AddFrameButton(form, kIvCmdHelp, "Help", false, false);
    AddFrameButton(form, kIvCmdLeave, "Leave", false, true);
    // Must be set before the messages below: MapFormData and GetFormMgr work for the subsection of
    // the current page and no other.
    page = form;
    pageSub = sub;
    nextEnabled = true;
    void* data = Data(sub);
    sub->PageProc(id, kIvMsgEnter, data);
    // A procedure may bring about the closing of the page during a message; the messages that
    // remain are then not sent. A move it merely posts does not stop them and is performed
    // afterwards.
    if (page == form) sub->PageProc(id, kIvMsgMapData, data);
    if (page == form) sub->PageProc(id, kIvMsgShown, data);
  }

  Host::Prompt PagePrompt(IvSubsect* sub) {
    // Worked out for each prompt, since the history and the flag set by EnableNextButton may
    // change while the page stands. On the first page of the first subsection Back is hidden.
    if (FormObj* back = Forms::Find(page, kIvCmdBack))
      back->visible = !St(sub).history.empty() || section->GetCurrentSubsectionIndex() > 0;
    if (FormObj* next = Forms::Find(page, kIvCmdNext)) next->enabled = nextEnabled;
    Host::Prompt p = Forms::ViewOf(page);
    std::string tab = St(sub).def->tab;
    while (!tab.empty() && tab.back() == ' ') tab.pop_back();
    std::string heading = def.title + ": " + tab;
    p.lines.insert(p.lines.begin(), Util::Cp1252ToUtf8(heading));
    auto help = def.help.find(St(sub).current);
    if (help != def.help.end())
      p.lines.push_back("Help: " + Util::Cp1252ToUtf8(help->second.first));
    return p;
  }

  // One answer of the user on the page shown.
  void Round() {
    // Asks once, applies the fields and passes on the pressed button. It changes no page itself:
    // at most a move is posted, which the loop performs next.
    IvSubsect* sub = pageSub;
    if (!page || !sub) {
      move = Move::kEnd;
      return;
    }
    Host::PumpMessages();
    Host::User* user = Host::GetUser();
    Host::Prompt prompt = PagePrompt(sub);
    Host::Answer answer = user ? user->Ask(prompt) : Host::Answer{};
    // The 64 answers allowed are counted from the showing of the page, as ShowPage sets the count
    // to 0; the 65th ends the interview. An answer not given ends it at once.
    if (!answer.given || ++rounds > kMaxRoundsOnAPage) {
      // The user closed the frame (or gave no answer): the interview ends, its data kept.
      move = Move::kEnd;
      return;
    }
    HWND form = page;
    // Applying the fields can run the page's procedures. If one of them posted a move or the page
    // has changed, the press belongs to a state that is gone and is dropped.
    if (!Forms::ApplyFields(form, answer) || move != Move::kNone || page != form) return;
    FormObj* pressed = Forms::Find(form, answer.button);
    // A press on a button that is unknown, disabled or hidden does nothing, though the round
    // counts; the user is asked again.
    if (!pressed || pressed->def.kind != "button" || !pressed->enabled || !pressed->visible) return;
    int32_t id = pressed->def.id;
    if (IsFrameCommand(id))
      sub->UserFormProc(form, kIvEventHit, id, 0);
    else
      sub->UserSubFormProc(form, kIvEventHit, id, 0);
  }

  bool IsFrameCommand(int32_t id) const {
    // The tab ids depend on how many subsections the section has, so an id beyond the last tab
    // goes to the page's own procedure.
    return id == kIvCmdNext || id == kIvCmdBack || id == kIvCmdLeave || id == kIvCmdHelp ||
           (section && id >= kIvFirstTab && id < kIvFirstTab + section->GetSubsectionCount());
  }

  // ---- moves --------------------------------------------------------------------------------

  void Next(IvSubsect* sub) {
    // Puts the page through its check, then its commit, and then settles where to go. Hold keeps
    // the user on the page with nothing committed.
    IvSubsectState& st = St(sub);
    short id = st.current;
    // Drops a choice made earlier, so SetNextPage counts here if it is called during the check or
    // the commit.
    st.nextChosen = false;
    if (sub->PageProc(id, kIvMsgCheck, Data(sub)) == kIvHold || move != Move::kNone) return;
    sub->PageProc(id, kIvMsgCommit, Data(sub));
    // A move posted by the procedure, such as ExitInterview, goes before the script's own next
    // page.
    if (move != Move::kNone) return;
    // The script is walked after the commit, so that its conditions see the answers just stored.
    // Both searches start behind the current position, which leads a page used twice to its later
    // place.
    int pos =
        st.nextChosen ? FindPage(st, st.next, st.currentPos + 1) : Walk(sub, st.currentPos + 1);
    // Without this test the -1 of a page not found would pass for the end of the subsection; as it
    // is, the user stays on the page.
    if (st.nextChosen && pos < 0) {
      Verify(false, "the next page is not in the subsection's script");
      return;
    }
    move = Move::kGoTo;
    moveTo = pos;
  }

  void GoTo(IvSubsect* sub, int pos, bool push) {
    // Takes the two ends as well as positions, since Next hands on whatever Walk gave.
    if (pos == kEndOfSubsection) {
      Exit(true);
      return;
    }
    if (pos == kEndOfInterview) {
      move = Move::kEnd;
      return;
    }
    IvSubsectState& st = St(sub);
    // With a history of 10, 11 and current page 12, going to 13 makes it 10, 11, 12, while going
    // to 11 cuts it to 10. So Back never leads round in a circle after a jump to an earlier page.
    // Back itself passes push as false.
    if (push && st.current != 0) {
      auto p = static_cast<short>(st.def->script[static_cast<size_t>(pos)]);
      auto seen = std::find_if(st.history.begin(), st.history.end(),
                               [p](const std::pair<short, int>& h) { return h.first == p; });
      if (seen != st.history.end())
        st.history.erase(seen, st.history.end());  // back on a page of the history
      else if (st.history.empty() || st.history.back().first != st.current)
        st.history.emplace_back(st.current, st.currentPos);
    }
    ClosePage();
    ShowPage(sub, pos);
  }

  void Enter(short index) {
    // An index outside the section ends the interview instead of leaving it without a page.
    if (!section || index < 0 || index >= section->GetSubsectionCount()) {
      move = Move::kEnd;
      return;
    }
    section->SetCurrentSubsectionIndex(index);
    IvSubsect* sub = section->GetSubsectionN(index);
    IvSubsectState& st = St(sub);
    // The first time in a sitting the subsection names its page to resume on; later visits use
    // next, which ShowPage left at the last page shown.
    if (!st.entered && !st.nextChosen) {
      st.next = sub->GetResumePage();
      st.nextChosen = true;
    }
    // A page of 0, or one the script no longer holds, falls back to walking the script from its
    // start.
    int pos = st.next ? FindPage(st, st.next, 0) : -1;
    if (pos < 0) pos = Walk(sub, 0);
    // A subsection whose conditions show no page at present is passed over. The index grows with
    // each call, so this ends after the last subsection at the latest.
    if (pos == kEndOfSubsection) {
      if (index + 1 < section->GetSubsectionCount())
        Enter(static_cast<short>(index + 1));
      else
        move = Move::kEnd;
      return;
    }
    if (pos == kEndOfInterview) {
      move = Move::kEnd;
      return;
    }
    ClosePage();
    ShowPage(sub, pos);
  }

  void Exit(bool forward) {
    short index = section->GetCurrentSubsectionIndex();
    short to = static_cast<short>(index + (forward ? 1 : -1));
    // Enter replaces the page. Past the last subsection the interview ends; before the first one
    // the same page is shown again, with its enter and map messages repeated.
    if (to >= 0 && to < section->GetSubsectionCount()) {
      Enter(to);
    } else if (forward) {
      move = Move::kEnd;
    } else {
      IvSubsect* sub = Current();
      ClosePage();
      ShowPage(sub, St(sub).currentPos);
    }
  }

  void Perform() {
    // Cleared before the move is carried out: the page shown meanwhile may post a move of its own,
    // which must survive for the loop's next turn.
    Move m = move;
    move = Move::kNone;
    IvSubsect* sub = Current();
    switch (m) {
      case Move::kGoTo:
        GoTo(sub, moveTo, true);
        break;
      case Move::kNextSlide: {
        IvSubsectState& st = St(sub);
        // Goes to the page set by SetNextPage without the check and commit messages that Next
        // sends; if the script does not hold it, the page stays.
        int pos = FindPage(st, st.next, st.currentPos + 1);
        if (pos >= 0) GoTo(sub, pos, true);
        break;
      }
      case Move::kBack: {
        IvSubsectState& st = St(sub);
        if (!st.history.empty()) {
          auto [p, pos] = st.history.back();
          st.history.pop_back();
          // A position from a stored history may no longer fit the script. It is used if the same
          // page still stands there, otherwise the page is searched by its id.
          if (pos < 0 || pos >= static_cast<int>(st.def->script.size()) ||
              st.def->script[static_cast<size_t>(pos)] != static_cast<uint16_t>(p))
            pos = FindPage(st, p, 0);
          if (pos >= 0) GoTo(sub, pos, false);
        } else if (section->GetCurrentSubsectionIndex() > 0) {
          // With no history left, Back leads to the subsection before, which opens on the page it
          // last showed or resumes on.
          Exit(false);
        }
        break;
      }
      case Move::kExitForward:
      case Move::kExitBack:
        Exit(m == Move::kExitForward);
        break;
      case Move::kSwitch:
        Enter(static_cast<short>(moveTo));
        break;
      case Move::kEnd:
        // Just stops the loop; RunInterview calls End to save and free.
        running = false;
        break;
      case Move::kNone:
        break;
    }
  }

  // A subsection joins the interview: its script, then its page data, allocated, reset and
  // restored from the company file.
  void Adopt(IvSubsect* sub, const Interview::SubsectionDef& subsectionDef) {
    IvSubsectState& st = St(sub);
    // Points into the engine's loaded definition, which must therefore stay unchanged as long as
    // the subsection is in use.
    st.def = &subsectionDef;
    const std::vector<uint16_t>& s = subsectionDef.script;
    st.isPage.assign(s.size(), false);
    for (size_t i = 0; i < s.size(); ++i) {
      uint16_t t = s[i];
      // For condition 5 { 10 } 0 the mark falls on position 3 alone; the 5 at position 1 is
      // skipped with its token.
      if (t == Interview::kTokenCondition || t == Interview::kTokenRadio) {
        ++i;  // the condition's id is not a page
        continue;
      }
      st.isPage[i] = t != 0 && t != Interview::kTokenOpen && t != Interview::kTokenClose &&
                     t != Interview::kTokenElse && t != Interview::kTokenEnd;
    }
    sub->m_pageData = sub->AllocHData();
    // The reset must come before the restore, or it would wipe out the stored answers.
    sub->ResetPageData();
    LoadState(sub);
    sub->RestorePageData();
  }

  void End() {
    // The page goes first, because its controls are bound to the page data that is freed below.
    ClosePage();
    std::vector<IvSubsect*> all;
    for (IvSection* s : sections)
      for (short i = 0; i < s->GetSubsectionCount(); ++i) all.push_back(s->GetSubsectionN(i));
    for (IvSubsect* sub : all) {
      // Once the system is closed nothing more is saved, but the memory is still freed.
      if (!SystemIsOpen()) break;
      sub->SavePageData();
      SaveState(sub);
    }
    for (IvSubsect* sub : all) sub->FreeHData();
    // Called last, when the page is closed and the page data saved and freed; the subsections must
    // exist until here.
    if (create) create(manager, kIvDestroy);
    section = nullptr;
  }
};

long IvEngine::PageEvents(HWND form, short event, int32_t object, intptr_t param) {
  // Events from a window that is not the current page are dropped, among them those that arrive
  // while MakeWindow is still building the form or ClosePage is destroying it.
  auto* engine = static_cast<IvEngine*>(FormWinGetRefCon(form));
  if (!engine || !engine->pageSub || engine->page != form || event == kFormEventDestroy) return 0;
  IvSubsect* sub = engine->pageSub;
  if (engine->IsFrameCommand(object))
    return static_cast<long>(sub->UserFormProc(form, event, object, param));
  return static_cast<long>(sub->UserSubFormProc(form, event, object, param));
}

// ---- InterviewMgr ----------------------------------------------------------------------------

InterviewMgr::InterviewMgr() : m_engine(std::make_unique<IvEngine>()) {
  m_engine->manager = this;
  IvEngine::Live().push_back(m_engine.get());
}

InterviewMgr::~InterviewMgr() {
  // The page is closed while the engine is still listed, and the engine leaves the list before its
  // memory goes, so that no search finds a dead one.
  m_engine->ClosePage();
  auto& live = IvEngine::Live();
  live.erase(std::remove(live.begin(), live.end(), m_engine.get()), live.end());
}

void InterviewMgr::RegisterIvCreateProc(IvCreateProc proc) { m_engine->create = proc; }

// A failed load is reported and leaves loaded false, on which RunInterview refuses to start.
bool InterviewMgr::LoadFromResource(HINSTANCE module, int32_t id) {
  std::string error;
  IvEngine& e = *m_engine;
  e.loaded = Interview::LoadInterview(module, id, e.def, error);
  e.instance = module;
  if (!e.loaded) Verify(false, error.c_str());
  return e.loaded;
}

// Returns 1 after an interview that ran, however the user left it, and 0 where none could start.
// The call lasts until the interview has ended.
short InterviewMgr::RunInterview() {
  IvEngine& e = *m_engine;
  // The test of running also turns away a second start from within one of the interview's own
  // procedures.
  if (!e.loaded || !e.create || e.running) return 0;
  e.running = true;
  // The registered procedure is to add the sections and subsections during this call, through
  // AddSection and AddSubsection; the engine looks at them directly afterwards.
  e.create(this, kIvCreate);
  if (e.sections.empty() || e.sections.front()->GetSubsectionCount() == 0) {
    e.running = false;
    e.End();
    return 0;
  }
  // The first section added is the one that runs. An index it holds from before is used if it
  // fits, otherwise the first subsection.
  e.section = e.sections.front();
  short index = e.section->GetCurrentSubsectionIndex();
  if (index < 0 || index >= e.section->GetSubsectionCount()) index = 0;
  e.Enter(index);
  while (e.running) {
    // Moves go before questions: a page that posts one while being shown is left without the user
    // being asked.
    if (e.move != IvEngine::Move::kNone)
      e.Perform();
    else
      e.Round();
  }
  e.End();
  return 1;
}

void InterviewMgr::AddSection(IvSection* section, uint16_t /*position*/) {
  // A null section or one already added is ignored; twice in the list, its subsections would be
  // saved and freed twice. The position plays no part, the order of the calls decides.
  if (section && std::find(m_engine->sections.begin(), m_engine->sections.end(), section) ==
                     m_engine->sections.end())
    m_engine->sections.push_back(section);
}

// The section must have been added and the resource loaded before, as both are searched by id.
// Page data is allocated and restored within this call.
void InterviewMgr::AddSubsection(short sectionId, IvSubsect* subsection) {
  IvSection* section = FindSection(sectionId);
  IvEngine& e = *m_engine;
  auto def = e.def.subsections.find(subsection ? subsection->GetId() : 0);
  if (!section || def == e.def.subsections.end()) {
    Verify(false, "a subsection the interview resource does not hold");
    return;
  }
  section->m_subsects.push_back(subsection);
  e.Adopt(subsection, def->second);
}

IvSubsect* InterviewMgr::GetSubsection(short id) const {
  for (IvSection* s : m_engine->sections)
    for (short i = 0; i < s->GetSubsectionCount(); ++i)
      if (s->GetSubsectionN(i)->GetId() == id) return s->GetSubsectionN(i);
  return nullptr;
}

IvSection* InterviewMgr::FindSection(short id) const {
  for (IvSection* s : m_engine->sections)
    if (s->GetId() == id) return s;
  return nullptr;
}

void InterviewMgr::RemoveSection(IvSection* section) {
  auto& s = m_engine->sections;
  s.erase(std::remove(s.begin(), s.end(), section), s.end());
  // Clears the engine's pointer too, so that Current does not reach into a removed section.
  if (m_engine->section == section) m_engine->section = nullptr;
}

// Posts the move by index and ignores an index out of range; GotoSubsection translates an id into
// the index first. The direction is not used.
void InterviewMgr::SwitchSubsection(short index, short /*direction*/) {
  IvEngine& e = *m_engine;
  if (!e.section || index < 0 || index >= e.section->GetSubsectionCount()) return;
  e.move = IvEngine::Move::kSwitch;
  e.moveTo = index;
}

void InterviewMgr::GotoSubsection(short id, short direction) {
  IvEngine& e = *m_engine;
  if (!e.section) return;
  for (short i = 0; i < e.section->GetSubsectionCount(); ++i)
    if (e.section->GetSubsectionN(i)->GetId() == id) SwitchSubsection(i, direction);
}

int64_t InterviewMgr::IvMajorTabProc(HWND /*tabWindow*/, short /*message*/, int32_t /*tab*/,
                                     intptr_t /*flags*/) {
  return 0;
}

int64_t InterviewMgr::IvMinorTabProc(HWND /*tabWindow*/, short message, int32_t tab,
                                     intptr_t /*flags*/) {
  // UserFormProc sends this message when a tab's button is pressed, with the button's id as the
  // tab: kIvFirstTab + 2 switches to index 2.
  if (message == 3) SwitchSubsection(static_cast<short>(tab - kIvFirstTab), 1);
  return 0;
}

InterviewMgr* InterviewMgr::FromWindow(HWND window) {
  for (IvEngine* e : IvEngine::Live())
    if (window && e->page == window) return e->manager;
  return nullptr;
}

// ---- IvSection -----------------------------------------------------------------------------

IvSection::IvSection(InterviewMgr* manager, HINSTANCE instance, short id)
    : m_manager(manager), m_instance(instance), m_id(id) {}

// Reaches into the manager, so a section must be destroyed before its manager is.
IvSection::~IvSection() {
  if (m_manager) m_manager->RemoveSection(this);
}

IvSubsect* IvSection::GetSubsectionN(short index) const {
  return index >= 0 && index < GetSubsectionCount() ? m_subsects[static_cast<size_t>(index)]
                                                    : nullptr;
}

unsigned char IvSection::WriteSectRecord(const IvDictEntry* dict, size_t count, const void* data,
                                         uint32_t size) {
  std::vector<unsigned char> bytes;
  if (!Interview::Pack(dict, count, data, size, bytes)) return 0;
  return Interview::WriteRecord(Interview::kRecordKindSection, m_id, 0, bytes) ? 1 : 0;
}

// Returns kDBFound when the data is filled in, 0 when the stored bytes do not unpack, and
// otherwise the answer of ReadRecord as it came.
short IvSection::ReadSectRecord(const IvDictEntry* dict, size_t count, void* data, uint32_t size) {
  std::vector<unsigned char> bytes;
  short found = Interview::ReadRecord(Interview::kRecordKindSection, m_id, 0, bytes);
  if (found != kDBFound) return found;
  return Interview::Unpack(dict, count, bytes.data(), bytes.size(), data, size) ? kDBFound : 0;
}

// ---- IvSubsect ---------------------------------------------------------------------------------

namespace {

// Goes by the manager's address in the list of living engines; null for a subsection without a
// section or manager, which the callers must allow for.
IvEngine* EngineOf(const IvSubsect* sub) {
  IvSection* section = sub->GetSection();
  InterviewMgr* manager = section ? section->GetManager() : nullptr;
  if (!manager) return nullptr;
  for (IvEngine* e : IvEngine::Live())
    if (e->manager == manager) return e;
  return nullptr;
}

}  // namespace

IvSubsect::IvSubsect(IvSection* section, HINSTANCE instance, short id)
    : m_section(section),
      m_instance(instance),
      m_id(id),
      m_state(std::make_unique<IvSubsectState>()) {}

IvSubsect::~IvSubsect() {
  // A page still shown for this subsection is closed with it, so no event can reach it afterwards.
  // The search goes through the section, which must outlive its subsections.
  IvEngine* e = EngineOf(this);
  if (e && e->pageSub == this) e->ClosePage();
}

int64_t IvSubsect::PageProc(short /*page*/, unsigned /*message*/, void* /*data*/) {
  return kIvIgnored;
}

int64_t IvSubsect::UserFormProc(HWND form, short event, int32_t object, intptr_t /*param*/) {
  IvEngine* e = EngineOf(this);
  // Handles presses on the frame's buttons. Next runs the check and commit at once; Back, Leave
  // and the tabs just post a move, so their pages get neither message.
  if (!e || event != kIvEventHit) return 0;
  if (object == kIvCmdNext) {
    e->Next(this);
  } else if (object == kIvCmdBack) {
    e->move = IvEngine::Move::kBack;
  } else if (object == kIvCmdLeave) {
    e->move = IvEngine::Move::kEnd;
  } else if (object == kIvCmdHelp) {
    auto help = e->def.help.find(m_state->current);
    if (help != e->def.help.end())
      Forms::AskMessage(help->second.first, help->second.second, {{1, "OK", true}}, 1);
  } else if (object >= kIvFirstTab) {
    if (InterviewMgr* manager = InterviewMgr::FromWindow(form))
      manager->IvMinorTabProc(form, 3, object, 0);
  }
  return 0;
}

int64_t IvSubsect::UserSubFormProc(HWND /*form*/, short /*event*/, int32_t /*object*/,
                                   intptr_t /*param*/) {
  return 0;
}

// The parentheses after the array fill the data with zeros. A size of 0 gives null, which
// Condition and MapFormData test for.
void* IvSubsect::AllocHData() {
  uint32_t size = ReturnDataSize();
  return size ? new unsigned char[size]() : nullptr;
}

// Fits memory from new unsigned char[] as AllocHData makes it. The pointer is cleared, so a second
// call deletes null, which does nothing.
void IvSubsect::FreeHData() {
  delete[] static_cast<unsigned char*>(m_pageData);
  m_pageData = nullptr;
}

// The page stored by the last sitting, or 0 where there is none, which makes Enter start at the
// top of the script.
short IvSubsect::GetResumePage() { return m_state->current; }

short IvSubsect::GetCurrentPage() const { return m_state->current; }

short IvSubsect::GetNextPage() const { return m_state->next; }

// Takes effect through Next when called during the check or commit, or together with
// PostNextSlide. The page is looked up in the script when the move is made, not here.
void IvSubsect::SetNextPage(short page) {
  m_state->next = page;
  m_state->nextChosen = true;
}

void IvSubsect::ClearPageHistory() {
  m_state->current = 0;
  m_state->currentPos = -1;
  m_state->next = 0;
  m_state->history.clear();
  // Together with next at 0 this keeps Enter from asking GetResumePage and makes it walk the
  // script from the start.
  m_state->nextChosen = true;
}

// Binds the page's input controls to fields of the page data, matched by order: the first entry
// belongs to the first input, and so on. The list must end with kIvMapEnd. Entries that do not fit
// are left out, the others are bound all the same, and the result is then 0.
int64_t IvSubsect::MapFormData(const std::vector<IvMapEntry>& entries) {
  IvEngine* e = EngineOf(this);
  HWND form = e ? e->page : nullptr;
  if (!form || e->pageSub != this || entries.empty() || entries.back().kind != kIvMapEnd) {
    Verify(false, "MapFormData without its page or its terminator");
    return 0;
  }
  // Which kinds of control each kind of entry may stand for; an entry meeting another kind shows
  // that the order has slipped.
  static const std::map<int32_t, std::vector<std::string>> kKinds = {
      {kIvMapRadio, {"radio"}},
      {kIvMapPickList, {"list"}},
      {kIvMapText, {"edit", "password"}},
      {kIvMapName, {"edit"}},
      {kIvMapCheck, {"check"}},
      {kIvMapAccountField, {"account"}},
      {kIvMapAccountPicker, {"account"}},
      {kIvMapAmount, {"amount"}},
      {kIvMapDate, {"date"}},
      {kIvMapTable, {"table"}}};
  std::vector<FormObj*> inputs;
  for (FormObj& o : form->objects) {
    const std::string& k = o.def.kind;
    if (k == "radio" || k == "list" || k == "edit" || k == "password" || k == "check" ||
        k == "account" || k == "amount" || k == "date" || k == "table")
      inputs.push_back(&o);
  }
  uint32_t size = ReturnDataSize();
  auto* base = static_cast<unsigned char*>(m_pageData);
  std::vector<FormBinding> bindings;
  // The terminator does not count: three inputs need four entries.
  bool ok = entries.size() - 1 == inputs.size();
  for (size_t i = 0; i + 1 < entries.size(); ++i) {
    const IvMapEntry& entry = entries[i];
    // Taken over before the entry is checked, so that the list is deleted with the page even if
    // the entry is refused. The caller must not delete it.
    if (entry.kind == kIvMapPickList && entry.list) e->pageLists.push_back(entry.list);
    auto kinds = kKinds.find(entry.kind);
    FormObj* o = i < inputs.size() ? inputs[i] : nullptr;
    if (kinds == kKinds.end() || !o ||
        std::find(kinds->second.begin(), kinds->second.end(), o->def.kind) == kinds->second.end()) {
      ok = false;
      continue;
    }
    FormBinding b{};
    b.object = o->def.id;
    // Without page data the control is bound to no target, and the range test below is passed
    // over.
    b.target = base ? base + entry.offset : nullptr;
    b.size = static_cast<uint32_t>(entry.width);
    switch (entry.kind) {
      case kIvMapText:
      case kIvMapName:
        b.kind = kBindField;
        // Text ignores the entry's width and takes the control's limit plus a terminating null: a
        // limit of 40 needs 41 bytes, a control without one gets 32.
        b.size = static_cast<uint32_t>((o->def.maxLength > 0 ? o->def.maxLength : 31) + 1);
        break;
      case kIvMapCheck:
        b.kind = kBindCheck;
        break;
      case kIvMapDate:
        b.kind = kBindDate;
        break;
      case kIvMapAmount:
        b.kind = kBindAmount;
        break;
      case kIvMapRadio:
        b.kind = kBindRadio;
        break;
      case kIvMapPickList:
        b.kind = kBindPickList;
        b.list = entry.list;
        break;
      case kIvMapAccountField:
      case kIvMapAccountPicker:
        b.kind = kBindAccount;
        break;
      case kIvMapTable:
        b.kind = kBindTable;
        // A table has no field in the page data; its procedure goes into the binding instead.
        b.target = nullptr;
        b.tableProc = entry.tableProc;
        break;
      default:
        break;
    }
    // Keeps the control from writing past the page data. With 60 bytes, a 32-byte text at offset
    // 30 would end at 62 and is refused.
    if (b.target && (entry.offset < 0 || static_cast<uint32_t>(entry.offset) + b.size > size)) {
      ok = false;
      continue;
    }
    if (b.kind == kBindRadio)
      m_state->radios[o->def.id] = {entry.offset, static_cast<int32_t>(b.size), o->def.value};
    bindings.push_back(b);
  }
  Forms::Bind(form, bindings);
  if (!ok) Verify(false, "MapFormData entries do not match the page's controls");
  return ok ? 1 : 0;
}

void IvSubsect::InsertStrings(int32_t object, const char* s1, const char* s2, const char* s3) {
  IvEngine* e = EngineOf(this);
  if (e && e->page) FormMgrInsertStrings(e->page, object, s1, s2, s3);
}

HWND IvSubsect::GetFormMgr() const {
  IvEngine* e = EngineOf(this);
  // Null while another subsection's page, or none, is shown.
  return e && e->pageSub == this ? e->page : nullptr;
}

void IvSubsect::EnableNextButton(bool on) {
  // Seen at the next prompt. ShowPage turns the button on again before the enter message, so a
  // page that wants it off must say so each time it is shown.
  if (IvEngine* e = EngineOf(this)) e->nextEnabled = on;
}

void IvSubsect::PostNextSlide() {
  if (IvEngine* e = EngineOf(this)) e->move = IvEngine::Move::kNextSlide;
}

void IvSubsect::ExitSubsection(short forward) {
  // Any value but 0 goes forward. Like the other posted moves it replaces one that is still
  // waiting.
  if (IvEngine* e = EngineOf(this))
    e->move = forward ? IvEngine::Move::kExitForward : IvEngine::Move::kExitBack;
}

void IvSubsect::ExitInterview() {
  if (IvEngine* e = EngineOf(this)) e->move = IvEngine::Move::kEnd;
}

bool IvSubsect::CondCheck(short id) { return PageProc(id, kIvMsgCondition, m_pageData) > 0; }

// Two bytes of version, the low one first, go before the packed fields: version 3 starts the
// record with 03 00. Returns 1 when written, 0 when packing or writing failed.
short IvSubsect::SaveHDataI(const IvDictEntry* dict, size_t count) {
  std::vector<unsigned char> packed;
  if (!Interview::Pack(dict, count, m_pageData, ReturnDataSize(), packed)) return 0;
  std::vector<unsigned char> record;
  auto version = static_cast<uint16_t>(GetLatestVersion());
  record.push_back(static_cast<unsigned char>(version));
  record.push_back(static_cast<unsigned char>(version >> 8));
  record.insert(record.end(), packed.begin(), packed.end());
  return Interview::WriteRecord(Interview::kRecordKindPages, m_id, Interview::kPageDataNumber,
                                record)
             ? 1
             : 0;
}

short IvSubsect::RestoreHDataI(const IvDictEntry* dict, size_t count) {
  std::vector<unsigned char> record;
  short found =
      Interview::ReadRecord(Interview::kRecordKindPages, m_id, Interview::kPageDataNumber, record);
  if (found != kDBFound) return found;
  // A record too short for its version is refused here, since the length passed below would
  // otherwise wrap round to a huge number.
  if (record.size() < 2) return 0;
  // The two version bytes are skipped and not compared; the dictionary passed in decides how the
  // rest is read.
  return Interview::Unpack(dict, count, record.data() + 2, record.size() - 2, m_pageData,
                           ReturnDataSize())
             ? kDBFound
             : 0;
}
