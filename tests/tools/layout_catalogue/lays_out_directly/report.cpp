// A record group that lays out a text itself, past the catalogue.
void write_title(RecordChannel& report) { report.put(format_statement("(5X,'Titel')")); }
