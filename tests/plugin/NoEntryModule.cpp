// A loadable module library without any entry of the family.
extern "C" __attribute__((visibility("default"))) int Kesp_Other() {
    return 0;
}
