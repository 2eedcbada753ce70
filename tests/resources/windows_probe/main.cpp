// The probe only carries resources; it is read, never run.
int main() { return 0; }
