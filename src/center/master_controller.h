// The online banking centre's master controller: one instance for the life of the process.
#pragma once

class COLBCenterMasterController {
 public:
  static COLBCenterMasterController* GetInstance();
  // Whether the centre reminds of unsent items when it is left.
  void SetRemindOnLeaving(bool remind) { m_remindOnLeaving = remind; }
  bool GetRemindOnLeaving() const { return m_remindOnLeaving; }
  // Whether the advanced centre's window is open and running.
  // Not built yet: the advanced centre's window (it is never open).
  bool IsAdvancedOLBCenterRunning() const { return m_advancedRunning; }
  // Tells the advanced centre's front end that its transaction list changed, when its window
  // is shown. 0.
  // Not built yet: the front end's bridge (nothing is sent).
  long NotifyAdvancedTransactionListChanged() { return 0; }

 private:
  COLBCenterMasterController() = default;
  bool m_remindOnLeaving = true;
  bool m_advancedRunning = false;
};
