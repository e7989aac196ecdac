with Ada.Text_IO;
procedure One is
begin
   Ada.Text_IO.Put_Line ("one");
end One;
