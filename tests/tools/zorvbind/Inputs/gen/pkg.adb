with Ada.Text_IO;

package body Pkg is
   pragma Linker_Options ("-lm");
   pragma Linker_Options ("-Wl,-z,now");

   Runs : Integer := 0;

   procedure Run (N : Integer) is
   begin
      Runs := Runs + 1;
      Ada.Text_IO.Put_Line ("run" & Integer'Image (N));
   end Run;

begin
   Ada.Text_IO.Put_Line ("elaborating Pkg");
end Pkg;
