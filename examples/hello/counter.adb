with Ada.Text_IO;
with Counter.Start;

package body Counter is

   Count : Integer := 0;

   procedure Increment is
   begin
      Count := Count + 1;
   end Increment;

   function Value return Integer is
   begin
      return Count;
   end Value;

begin
   Count := Counter.Start.Initial;
   Ada.Text_IO.Put_Line ("elaborating Counter, starting at" & Integer'Image (Count));
end Counter;
