// Does nothing when called; it defines one external symbol and no other code.
void tridalo_window_placeholder() {}
