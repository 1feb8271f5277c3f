#include "sentrix/engine/usage_collector.h"

#include <string>
#include <vector>

#include "common/win32/text.h"

namespace sentrix {

void UsageCollector::OnSampleDone() {
  std::vector<std::string> paths;
  if (!sampler_.TakeResult(paths)) return;
  programs_.ClearSeen();
  for (const std::string& path : paths) programs_.Add(path);
}

void UsageCollector::OnFlushTick() {
  programs_.SetOwnFolder(common::Narrow(host_.Paths().programsFolder));
  programs_.Flush(ReportToStore());
}

void UsageCollector::RetryUnreported() {
  if (!programs_.HasUnreported()) return;
  programs_.SetOwnFolder(common::Narrow(host_.Paths().programsFolder));
  programs_.FlushUnreported(ReportToStore());
}

CommandList::Report UsageCollector::ReportToStore() {
  StoreAccess& store = host_.Store();
  return [&store](const std::string& name, const std::string& path, int32_t count) {
    return store.AddSpecialCommand(name, path, count);
  };
}

}  // namespace sentrix
