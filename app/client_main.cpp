#include "engine/Log.h"

int main() {
    engine::Log::Info("[Client] starting");
    return 0;
}
