// A DLL of no system's name, for the DLL search test to plant.
extern "C" __declspec(dllexport) int QuorvaneDllProbe() {
    return 36;
}
