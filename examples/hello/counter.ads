--  A counter whose start value is set when its body is elaborated.

package Counter is
   procedure Increment;
   function Value return Integer;
end Counter;
