with Ada.Text_IO;

package body Values is
begin
   Code := 3;
   Ada.Text_IO.Put_Line ("elaborating Values");
end Values;
