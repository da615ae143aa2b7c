// The online banking centre's master controller: one instance for the life of the process.
#pragma once

class COLBCenterMasterController {
 public:
  static COLBCenterMasterController* GetInstance();
  // Whether the centre reminds of unsent items when it is left.
  void SetRemindOnLeaving(bool remind) { m_remindOnLeaving = remind; }
  bool GetRemindOnLeaving() const { return m_remindOnLeaving; }

 private:
  COLBCenterMasterController() = default;
  bool m_remindOnLeaving = true;
};
