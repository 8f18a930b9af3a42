// A record group that parses a text itself and runs its elements, past the
// catalogue.
void write_title(RecordChannel& report, LayoutElement* elements) {
  const char* text = "(5X,'Titel')";
  lay_out({text, {elements, parse_layout(text, elements)}}, {}, report.statement_buffer());
}
