"""tools/convert_materials.py on small texts written for this test: samples
of the record formats, not data of any library."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import convert_materials  # noqa: E402

# A SAMPLE in the Modelica record format; the numbers are made up.
MODELICA_SAMPLE = """
within Sample.Solids;
// record Commented = Sample.Solid(k=9, d=9, c=9);
record SampleBrick = Sample.Records.Solid(k=0.5, d=1500, c=800, epsilon=0.9) "a sample";
record SampleFoam = Sample.Records.Solid(lambda=0.04, rho=30.0, c=1.4e3);
record SampleNested = Sample.Material(k=1.2, rho=2000, c=900, mod(k=99));
/* record Hidden = Sample.Solid(k=1, d=1, c=1); */
record OnlyColour = Sample.Records.Solid(epsilon=0.5);
"""

# A SAMPLE in the EnergyPlus IDF format; the numbers are made up.
IDF_SAMPLE = """
! sample objects
Material,
    Sample Brick, Rough, 0.1, 0.7, 1800, 850;
Material,
    2 Sample Plaster,        !- Name
    Smooth,                  !- Roughness
    0.015,                   !- Thickness {m}
    0.6,                     !- Conductivity {W/m-K}
    1200,                    !- Density {kg/m3}
    1000,                    !- Specific Heat {J/kg-K}
    0.9, 0.7, 0.7;
Material:NoMass,
    Sample Board, Rough, 0.5;
"""


class Convert(unittest.TestCase):
    def test_modelica_records_with_their_three_properties(self):
        records, skipped = convert_materials.modelica_records(MODELICA_SAMPLE)
        self.assertEqual(
            [("SampleBrick", 0.5, 1500, 800), ("SampleFoam", 0.04, 30, 1400), ("SampleNested", 1.2, 2000, 900)],
            records)
        self.assertEqual(["OnlyColour"], skipped)

    def test_idf_material_objects(self):
        records, skipped = convert_materials.idf_materials(IDF_SAMPLE)
        self.assertEqual([("Sample Brick", 0.7, 1800, 850), ("2 Sample Plaster", 0.6, 1200, 1000)], records)
        self.assertEqual(["Sample Board"], skipped)

    def test_names_become_valid_and_unique(self):
        taken = set()
        self.assertEqual(
            ["Sample_Brick", "Sample_Brick_2", "m_2_Plaster", "a.b-c"],
            [convert_materials.statement_name(n, taken) for n in ["Sample Brick", "Sample  Brick", "2 Plaster", "a.b-c"]])

    def test_the_file_names_its_source_and_keeps_every_record_name(self):
        text, notes = convert_materials.convert([("sample.mo", MODELICA_SAMPLE)], "Sample library, 1.0, sample licence")
        lines = text.splitlines()
        self.assertEqual("# Source: Sample library, 1.0, sample licence", lines[0])
        statements = [line for line in lines if line.startswith("material ")]
        self.assertEqual(["material SampleBrick 0.5 1500 800   # SampleBrick",
                          "material SampleFoam 0.04 30 1400   # SampleFoam",
                          "material SampleNested 1.2 2000 900   # SampleNested"], statements)
        self.assertEqual(1, len(notes))

    def test_the_output_is_a_file_heatcap_section_includes(self):
        section = os.environ.get("HEATCAP_SECTION")
        if not section:
            self.skipTest("HEATCAP_SECTION is not set")
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "sample.idf"), "w") as file:
                file.write(IDF_SAMPLE)
            with open(os.path.join(folder, "sample.section"), "w") as file:
                file.write(subprocess.run(
                    [sys.executable, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "convert_materials.py"),
                     "--source", "sample", os.path.join(folder, "sample.idf")],
                    check=True, capture_output=True, text=True).stdout)
            with open(os.path.join(folder, "wall.section"), "w") as file:
                file.write("include sample.section\nwidth 0.2\nlayer m_2_Sample_Plaster 0.015\n")
            run = subprocess.run([section, "wall.section", "--out", "out", "--periods", "0"], cwd=folder,
                                 capture_output=True, text=True)
            self.assertEqual(0, run.returncode, run.stderr)
            self.assertIn("a layered wall of 1 layer", run.stdout)


if __name__ == "__main__":
    unittest.main()
