// An empty function with external linkage; calling it does nothing.
void tridalo_view3d_placeholder() {}
