#include "Morvat/global/mvtServices.h"

#include "Common/InstalledTable.h"

namespace qel {

void mvtInstallServices(const MvtServices& services) {
    InstalledTable<MvtServices>::Instance().Install(services);
}

void mvtClearServices() {
    mvtInstallServices(MvtServices());
}

MvtServices mvtGetServices() {
    return InstalledTable<MvtServices>::Instance().Get();
}

}  // namespace qel
