#include <cstdint>

#include "Apps/Quillkit/CommandLine.h"
#include "Apps/Quillkit/CommandOptions.h"
#include "Apps/Quillkit/ConsoleMessages.h"
#include "Setup/Start.h"

int main(int argc, char** argv) {
    qel::CommandOptions defaults;
    defaults.m_message_callback = qel::MessageCallback;

    std::int32_t status = 0;
    {
        qel::CommandOptions options = defaults;
        status = qel::RunCommandLine(argc, argv, options);
    }
    qel::Setup::StopLibrary();
    return status;
}
