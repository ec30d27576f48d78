// The simulator's plan reader: any text gives actions or one error line.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/sim/Plan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<sim::PlanAction> actions;
    std::string error;
    if (!sim::parsePlan(text, actions, error)) {
        if (error.empty()) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    for (const sim::PlanAction& action : actions) {
        (void)sim::describeAction(action);
    }
    return 0;
}
